// The hand-off's Win32 side: the script in the console's code page, the
// files it writes, and the start through the system's cmd.exe, with the
// arguments probe standing in for the inner setup.
#include "handoff/win32/setup_hand_off.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "handoff/hand_off_errors.h"
#include "package/errors.h"
#include "package/text.h"
#include "scratch_folder.h"
#include "unix_path.h"
#include "system/guid_text.h"
#include "system/path_forms.h"
#include "system/protected_folder.h"
#include "system/system_error_text.h"
#include "system/system_folder.h"
#include "system/win32_file_system.h"

namespace sfx {
namespace {

using test::ScratchFolder;

using test::WindowsPathOf;

std::string readFile(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(std::u16string_view(path)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::u16string& path, const std::string& bytes) {
    std::ofstream(std::filesystem::path(std::u16string_view(path)), std::ios::binary) << bytes;
}

bool exists(const std::u16string& path) { return GetFileAttributesW(ScratchFolder::wide(path)) != INVALID_FILE_ATTRIBUTES; }

// The probe as the inner setup of `folder`; its record is "marvix.record" there.
void putInnerSetup(const std::u16string& folder) {
    ASSERT_TRUE(CopyFileW(ScratchFolder::wide(WindowsPathOf(SFX_PROBE_EXE)), ScratchFolder::wide(folder + u"marvix.exe"),
                          FALSE));
}

std::string waitForRecord(const std::u16string& folder) {
    for (int i = 0; i < 300; ++i) {
        const std::string record = readFile(folder + u"marvix.record");
        if (record.find("\nend\n") != std::string::npos) return record;
        Sleep(50);
    }
    return {};
}

// Until the probe has written that it ends.
bool waitForEnd(const std::u16string& folder) {
    for (int i = 0; i < 300; ++i) {
        if (readFile(folder + u"marvix.record").find("\nexit\n") != std::string::npos) return true;
        Sleep(50);
    }
    return false;
}

std::set<std::u16string> filesIn(const std::u16string& folder) {
    std::set<std::u16string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(std::u16string_view(folder))))
        names.insert(entry.path().filename().u16string());
    return names;
}

// Variables that the launched programs inherit, for one test.
class EnvironmentForTheProbe {
public:
    EnvironmentForTheProbe(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> variables)
        : names_(variables.size()) {
        std::size_t i = 0;
        for (const auto& [name, value] : variables) {
            names_[i++] = name;
            SetEnvironmentVariableW(name, value);
        }
    }
    ~EnvironmentForTheProbe() {
        for (const wchar_t* name : names_) SetEnvironmentVariableW(name, nullptr);
    }
    EnvironmentForTheProbe(const EnvironmentForTheProbe&) = delete;
    EnvironmentForTheProbe& operator=(const EnvironmentForTheProbe&) = delete;

private:
    std::vector<const wchar_t*> names_;
};

// cmd.exe reads the script in the console's code page: the lines written
// in the ANSI one (1252) never reach the inner setup in a folder "Bücher";
// the same lines in the OEM one (437 here) do. A console whose settings
// give it another code page would misread them the same way, which is why
// the hand-off names such a folder by cmd.exe's own name for it.
TEST(SetupHandOff, ScriptInTheAnsiCodePageFailsWhereTheConsolesOneWorks) {
    ScratchFolder scratch;
    const std::u16string folder = scratch / u"B\u00fccher\\";
    ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(folder), nullptr));
    putInnerSetup(folder);
    ASSERT_EQ(GetOEMCP(), 437u) << "a default prefix";

    const auto inCodePage = [](UINT codePage, const std::u16string& text) {
        const auto* wide = reinterpret_cast<const wchar_t*>(text.c_str());
        const int n = WideCharToMultiByte(codePage, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(codePage, 0, wide, static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
        return out;
    };
    const std::u16string lines = u"C:\r\nCD \"" + folder + u"\"\r\n\"" + folder + u"marvix.exe\" /x\r\n";
    EXPECT_EQ(ExactCodePageEncoder(437)(lines), inCodePage(437, lines));

    const struct {
        UINT codePage;
        bool reaches;
    } cases[] = {{1252, false}, {437, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        DeleteFileW(ScratchFolder::wide(folder + u"marvix.record"));
        writeFile(folder + u"zezuvovevov_setup.bat", inCodePage(c.codePage, lines));
        TExecFile launcher;
        launcher.SetCommandLine(u"\"" + SystemFolder() + u"cmd.exe\"");
        launcher.SetParameters(*ScriptStartParameters(folder + u"zezuvovevov_setup.bat"));
        launcher.SetWindowStyle(TWindowStyle::wsHide);
        launcher.SetWait(true);
        launcher.SetWaitStyle(TWaitStyle::wSuspend);
        ASSERT_TRUE(launcher.Execute());
        EXPECT_EQ(exists(folder + u"marvix.record"), c.reaches);
    }
}

// The script is started by the system's cmd.exe through its full path,
// without AutoRun and delayed expansion, in the form that keeps the outer
// quotes, with nothing after the script; hidden, not awaited.
TEST(SetupHandOff, TheLauncherStartsTheSystemsCmdWithTheScriptAlone) {
    ScratchFolder scratch;
    const std::u16string folder = scratch / u"A&B (x) 100%\\";
    ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(folder), nullptr));
    putInnerSetup(folder);
    const HandOff handOff = PrepareHandOff(folder, {u"/silent", u"x&y"});
    WriteHandOffFiles(handOff);
    TExecFile launcher;
    StartSetupScript(launcher, handOff, {});

    EXPECT_EQ(launcher.CommandLine(), u"\"" + SystemFolder() + u"cmd.exe\"");
    EXPECT_EQ(launcher.Parameters(), u"/D /E:ON /V:OFF /S /C \"\"" + folder + u"zezuvovevov_setup.bat\"\"");
    EXPECT_EQ(launcher.WindowStyle(), TWindowStyle::wsHide);
    EXPECT_FALSE(launcher.Associate());
    EXPECT_FALSE(launcher.Wait());
    EXPECT_EQ(launcher.Priority(), TPriorityClass::pcNormal);
    // cmd.exe starts in the working folder (which the launcher hands to the
    // process, as its own tests show), not in the stub's current folder.
    EXPECT_EQ(launcher.CurrentFolder(), folder);

    const std::string record = waitForRecord(folder);
    ASSERT_FALSE(record.empty()) << "the inner setup did not run";
    EXPECT_NE(record.find("argument: /silent\nargument: x&y\n"), std::string::npos) << record;
    EXPECT_EQ(readFile(folder + u"silent.inf"), "");
}

// A last "/D=" stands unquoted with cmd.exe's escapes: the system's cmd.exe
// removes them, and the inner setup's command line ends with the
// parameter exactly as given, blanks, special characters, "%" and a
// trailing backslash included.
TEST(SetupHandOff, CmdHandsTheFolderSwitchOnRaw) {
    ScratchFolder scratch;
    const std::u16string folder = scratch / u"Ziel\\";
    ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(folder), nullptr));
    putInnerSetup(folder);
    const std::u16string folderSwitch = u"/D=C:\\Program Files (x86)\\A&B ^|<> 50% %PATH% !x!\\";
    const HandOff handOff = PrepareHandOff(folder, {u"/S", folderSwitch});
    WriteHandOffFiles(handOff);
    TExecFile launcher;
    StartSetupScript(launcher, handOff, {});

    const std::string record = waitForRecord(folder);
    ASSERT_FALSE(record.empty()) << "the inner setup did not run";
    const std::string line = "marvix.exe\" /S " + utf16ToUtf8(folderSwitch) + "\n";
    EXPECT_NE(record.find(line), std::string::npos) << record;
    ASSERT_TRUE(waitForEnd(folder));
}

// Characters that the system's best-fit mapping turns into one that cmd.exe
// acts on are refused in the console code pages, in a parameter and in the
// folder alike: written as their stand-ins they would start, redirect or
// expand. The plain conversion shows the stand-in each would become.
TEST(SetupHandOff, BestFitStandInsForCmdCharactersAreRefused) {
    const struct {
        char16_t character;
        char standIn;
    } characters[] = {{u'\uFF06', '&'}, {u'\uFF02', '"'}, {u'\u201C', '"'}, {u'\uFF05', '%'}, {u'\uFF5C', '|'}};
    for (const unsigned codePage : {437u, 850u}) {
        const CodePageEncoder encode = ExactCodePageEncoder(codePage);
        ASSERT_EQ(encode(u"C:\\S\\ x&y"), "C:\\S\\ x&y") << codePage;
        for (const auto& c : characters) {
            const std::u16string text = std::u16string(u"a") + c.character + u"b";
            SCOPED_TRACE(testing::Message() << "code page " << codePage << ", U+" << std::hex
                                            << static_cast<unsigned>(c.character));
            char bestFit[8] = {};
            ASSERT_EQ(WideCharToMultiByte(codePage, 0, reinterpret_cast<const wchar_t*>(text.c_str()), 3, bestFit,
                                          sizeof bestFit, nullptr, nullptr),
                      3);
            EXPECT_EQ(std::string(bestFit), std::string("a") + c.standIn + "b") << "the system maps it so";

            EXPECT_FALSE(encode(text));
            EXPECT_THROW(SetupScriptBytes(u"C:\\S\\", {u"/x", text}, encode), ParameterRefusedError);
            const std::u16string folder = u"C:\\" + text + u"\\";
            EXPECT_FALSE(FolderFitsHandOff(folder, encode));
            EXPECT_THROW(SetupScriptBytes(folder, {}, encode), FolderRefusedError);
        }
    }
}

// The script's cmd.exe holds the run's folder and the folder above it from
// before it runs until the script, and with it the inner setup, has ended,
// though the stub lets go of its own handles as soon as the script has
// started. The inner setup (the probe, which waits) still deletes
// everything else in its folder.
TEST(SetupHandOff, CmdHoldsTheFoldersUntilTheInnerSetupHasEnded) {
    ScratchFolder scratch;
    const std::u16string parent = scratch / u"__Horalith.App-Setup";
    HeldWorkingFolder held;
    const auto created = held.create(parent, NewGuidText().value());
    ASSERT_TRUE(created);
    const std::u16string folder = *created;
    const std::u16string folderName = folder.substr(0, folder.size() - 1);
    putInnerSetup(folder);
    ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(folder + u"daten"), nullptr));
    writeFile(folder + u"daten\\liesmich.txt", "Horalith.App\r\n");
    const HandOff handOff = PrepareHandOff(folder, {u"/silent"});
    WriteHandOffFiles(handOff);

    const EnvironmentForTheProbe environment{{L"SFX_PROBE_SLEEP_MS", L"2000"}, {L"SFX_PROBE_DELETE", L"1"}};
    TExecFile launcher;
    StartSetupScript(launcher, handOff, held.handles());
    held.release();

    const std::string record = waitForRecord(folder);
    ASSERT_FALSE(record.empty()) << "the inner setup did not run";
    const struct {
        std::u16string path;
        std::u16string renamed;
    } levels[] = {{folderName, parent + u"\\weg"}, {parent, scratch / u"weg"}};
    for (const auto& level : levels) {
        SCOPED_TRACE(utf16ToUtf8(level.path));
        EXPECT_FALSE(MoveFileW(ScratchFolder::wide(level.path), ScratchFolder::wide(level.renamed)));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_FALSE(RemoveDirectoryW(ScratchFolder::wide(level.path)));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(record.find("not deleted"), std::string::npos) << record;
    EXPECT_NE(record.find("deleting: done"), std::string::npos) << record;

    // Once the inner setup and the script have ended, both levels are free.
    // (Wine removes a deleted file only when its last handle closes, so
    // the script that cmd.exe was reading goes only then.)
    ASSERT_TRUE(waitForEnd(folder));
    for (const auto& level : levels) {
        SCOPED_TRACE(utf16ToUtf8(level.path));
        bool renamed = false;
        for (int i = 0; i < 100 && !(renamed = MoveFileW(ScratchFolder::wide(level.path),
                                                         ScratchFolder::wide(level.renamed)));
             ++i)
            Sleep(50);
        EXPECT_TRUE(renamed) << GetLastError();
    }
    EXPECT_EQ(filesIn(scratch / u"weg\\weg\\"), (std::set<std::u16string>{u"marvix.exe", u"marvix.record"}));
}

// A relative working folder is taken from the current folder, so that the
// script's CD and its program line name the same folder.
TEST(SetupHandOff, RelativeFolderBecomesAbsoluteForTheScript) {
    ScratchFolder scratch;
    ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(scratch / u"Ziel"), nullptr));
    wchar_t before[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, before);
    ASSERT_TRUE(SetCurrentDirectoryW(ScratchFolder::wide(scratch.path())));
    const HandOff handOff = PrepareHandOff(u"Ziel\\", {u"Ziel"});
    SetCurrentDirectoryW(before);
    EXPECT_EQ(handOff.folder, scratch / u"Ziel\\");
    const std::string absolute = utf16ToUtf8(scratch / u"Ziel\\");
    EXPECT_EQ(handOff.scriptBytes, absolute.substr(0, 1) + ":\r\nCD \"" + absolute + "\"\r\n\"" + absolute +
                                       "marvix.exe\" Ziel\r\n");
}

// A folder that is not plain ASCII goes by its short name, which Wine
// always makes plain ASCII: the script then reads the same in whatever
// code page the console has, and a folder that the console's code page
// lacks a character of is carried too. The files still go to the folder
// itself.
TEST(SetupHandOff, FolderThatIsNotPlainAsciiGoesByItsShortName) {
    ScratchFolder scratch;
    for (const std::u16string name : {u"Preis \u20ac", u"B\u00fccher", u"\u8cc7\u6599"}) {
        SCOPED_TRACE(utf16ToUtf8(name));
        const std::u16string folder = scratch / name + u"\\";
        ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(folder), nullptr));
        const HandOff handOff = PrepareHandOff(folder, {u"/x"});
        EXPECT_EQ(handOff.folder, folder);
        ASSERT_NE(handOff.scriptFolder, folder);
        wchar_t longForm[MAX_PATH * 2] = {};
        ASSERT_NE(GetLongPathNameW(ScratchFolder::wide(handOff.scriptFolder), longForm, MAX_PATH * 2), 0u);
        EXPECT_EQ(reinterpret_cast<const char16_t*>(longForm), folder);
        EXPECT_TRUE(std::none_of(handOff.scriptBytes.begin(), handOff.scriptBytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            << handOff.scriptBytes;
        const std::string shortFolder = utf16ToUtf8(handOff.scriptFolder);
        EXPECT_EQ(handOff.scriptBytes, "C:\r\nCD \"" + shortFolder + "\"\r\n\"" + shortFolder + "marvix.exe\" /x\r\n");
    }

    // A folder that does not exist has no short name: the script names it by cmd.exe's own name for it.
    const std::u16string missing = scratch / u"fehlt \u20ac\\";
    const HandOff handOff = PrepareHandOff(missing, {});
    EXPECT_EQ(handOff.scriptFolder, missing);
    EXPECT_EQ(handOff.scriptBytes, "C:\r\nCD \"%~dp0\"\r\n\"%~dp0marvix.exe\" \r\n");
}

// Where neither form of the folder is plain ASCII (NTFS keeps OEM letters
// in short names; Wine makes every short name plain ASCII, so the form is
// given to the script writer here), the script names the folder by
// cmd.exe's own name for it. cmd.exe expands it once, does not read the
// expansion again for "%", and inside the quotes "&", "^" and ")" are
// plain characters. cmd.exe's command line names the folder as the
// hand-off would: the long form, or the short one where the long form has
// two "%".
TEST(SetupHandOff, CmdsOwnNameOfTheFolderRunsTheInnerSetupThere) {
    ScratchFolder scratch;
    const EnvironmentForTheProbe environment{{L"p", L"anderswo"}};
    for (const std::u16string name : {u"T\u00fcmp %p% & ^)", u"T\u00fcmp %p & ^)"}) {
        SCOPED_TRACE(utf16ToUtf8(name));
        const std::u16string folder = scratch / name + u"\\";
        ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(folder), nullptr));
        putInnerSetup(folder);
        const auto shortForm = ShortPathName(folder);
        ASSERT_TRUE(shortForm);
        const auto chosen = ScriptFolderForm(folder, withTrailingBackslash(*shortForm));
        ASSERT_TRUE(chosen);
        const ScriptFolder own{chosen->started, kScriptOwnFolder};

        HandOff handOff;
        handOff.folder = folder;
        handOff.scriptFolder = own.started;
        handOff.scriptBytes = SetupScriptBytes(own, {u"/silent", u"x&y", u"50%", u"^a"}, ConsoleCodePageEncoder());
        handOff.silentMarker = true;
        handOff.commandLine = u"\"" + SystemFolder() + u"cmd.exe\"";
        handOff.cmdParameters = ScriptStartParameters(own.started + kSetupScriptName).value();
        EXPECT_TRUE(std::none_of(handOff.scriptBytes.begin(), handOff.scriptBytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            << handOff.scriptBytes;
        WriteHandOffFiles(handOff);
        TExecFile launcher;
        StartSetupScript(launcher, handOff, {});

        const std::string record = waitForRecord(folder);
        ASSERT_FALSE(record.empty()) << "the inner setup did not run";
        EXPECT_NE(record.find("command line: \"" + utf16ToUtf8(own.started) + "marvix.exe\" /silent \"x&y\" 50% \"^a\"\n"),
                  std::string::npos)
            << record;
        EXPECT_NE(record.find("arguments: 4\nargument: /silent\nargument: x&y\nargument: 50%\nargument: ^a\n"),
                  std::string::npos)
            << record;
        const auto at = record.find("working folder: ");
        ASSERT_NE(at, std::string::npos);
        const std::string recorded = record.substr(at + 16, record.find('\n', at) - at - 16);
        EXPECT_EQ(LongPathName(utf8ToUtf16(recorded)).value_or(u""), folder.substr(0, folder.size() - 1)) << record;
        ASSERT_TRUE(waitForEnd(folder));
    }
}

// A network-style folder (two backslashes) gives the two-line script:
// cmd.exe cannot make such a path its current folder with CD, so PUSHD
// enters it (on a share through a drive it maps for the script). Wine's
// cmd.exe makes a share its current folder as it is and starts nothing
// from a "\\?\" folder at all, so only the bytes are checked here; such a
// folder is taken as absolute as it stands.
TEST(SetupHandOff, NetworkStyleFolderGetsNoDriveLine) {
    const struct {
        std::u16string folder;
        std::vector<std::u16string> parameters;
        std::string bytes;
    } cases[] = {
        {u"\\\\?\\C:\\Setup\\", {},
         "PUSHD \"\\\\?\\C:\\Setup\\\"\r\n\"\\\\?\\C:\\Setup\\marvix.exe\" \r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrepareHandOff(c.folder, c.parameters).scriptBytes, c.bytes);
}

TEST(SetupHandOff, FilesAreReplacedAndFailuresRaiseTheSystemsText) {
    ScratchFolder scratch;
    const std::u16string folder = scratch.path();
    writeFile(folder + u"silent.inf", "alt");
    writeFile(folder + u"zezuvovevov_setup.bat", "alt alt alt alt alt\r\n");
    const HandOff handOff = PrepareHandOff(folder, {u"/silent"});
    WriteHandOffFiles(handOff);
    EXPECT_EQ(readFile(folder + u"silent.inf"), "");
    EXPECT_EQ(readFile(folder + u"zezuvovevov_setup.bat"), handOff.scriptBytes);

    // A marker that cannot be written: the error, and no script after it.
    DeleteFileW(ScratchFolder::wide(folder + u"zezuvovevov_setup.bat"));
    ASSERT_TRUE(SetFileAttributesW(ScratchFolder::wide(folder + u"silent.inf"), FILE_ATTRIBUTE_READONLY));
    try {
        WriteHandOffFiles(handOff);
        ADD_FAILURE() << "no error";
    } catch (const FileCreateError& e) {
        const std::string prefix = "Datei \"" + utf16ToUtf8(folder) + "silent.inf\" kann nicht erstellt werden. ";
        EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix) << e.what();
    }
    EXPECT_FALSE(exists(folder + u"zezuvovevov_setup.bat"));

    // A folder that is not there.
    EXPECT_THROW(WriteHandOffFiles(PrepareHandOff(folder + u"fehlt\\", {})), FileCreateError);
}


// The longest full path the files may have is 259 characters, for the
// script and, with "/silent", for the marker, which is checked first. At
// the bound the files are written; one character more is refused with the
// system's text, naming the file that does not fit.
TEST(SetupHandOff, FullPathsOf259CharactersAreWrittenAndOf260Refused) {
    ScratchFolder scratch;
    const std::u16string script = kSetupScriptName;
    const std::u16string marker = kSilentMarkerName;
    // A folder whose path with `name` is `length` characters long, made
    // below the scratch folder with components of at most 200 letters.
    const auto folderFor = [&](const std::u16string& name, std::size_t length) {
        std::u16string folder = scratch.path();
        const std::size_t wanted = length - name.size();
        while (folder.size() < wanted) {
            const std::size_t letters = std::min<std::size_t>(200, wanted - folder.size() - 1);
            folder += std::u16string(letters, u'd') + u"\\";
            EXPECT_TRUE(CreateDirectoryW(ScratchFolder::wide(folder), nullptr) ||
                        GetLastError() == ERROR_ALREADY_EXISTS);
        }
        EXPECT_EQ(folder.size(), wanted);
        return folder;
    };
    const struct {
        const char* what;
        std::u16string name;  // the file whose full path has `length` characters
        std::size_t length;
        std::vector<std::u16string> parameters;
        const char16_t* refused;  // the file named in the error; null: written
    } cases[] = {
        {"script at the bound", script, 259, {}, nullptr},
        {"script past the bound", script, 260, {}, kSetupScriptName},
        {"script at the bound, with the marker", script, 259, {u"/silent"}, nullptr},
        {"marker at the bound", marker, 259, {u"/silent"}, kSetupScriptName},
        {"marker past the bound", marker, 260, {u"/silent"}, kSilentMarkerName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string folder = folderFor(c.name, c.length);
        ASSERT_EQ((folder + c.name).size(), c.length);
        if (c.refused == nullptr) {
            const HandOff handOff = PrepareHandOff(folder, c.parameters);
            WriteHandOffFiles(handOff);
            EXPECT_EQ(readFile(folder + script), handOff.scriptBytes);
            EXPECT_EQ(exists(folder + marker), !c.parameters.empty());
            continue;
        }
        try {
            PrepareHandOff(folder, c.parameters);
            ADD_FAILURE() << "not refused";
        } catch (const FileCreateError& e) {
            EXPECT_EQ(std::string(e.what()), "Datei \"" + utf16ToUtf8(folder + c.refused) +
                                                 "\" kann nicht erstellt werden. " +
                                                 SystemErrorText(ERROR_FILENAME_EXCED_RANGE));
        }
    }
}

}  // namespace
}  // namespace sfx
