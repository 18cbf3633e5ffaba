// The hand-off, end to end: a stub carrying the GUI tests' package (whose
// inner setup writes down how it was started) runs to its end, and the
// inner setup is found running in the working folder with exactly the
// stub's parameters; what cmd.exe cannot carry is refused with a box.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "developer_machine_fixture.h"
#include "inner_setup_record.h"
#include "packed_run.h"
#include "stand_in.h"
#include "stub_fixture.h"
#include "unix_link.h"

namespace sfx::gui {
namespace {

const std::wstring kScript = L"zezuvovevov_setup.bat";
const std::wstring kMarker = L"silent.inf";
const std::wstring kParameterRefused = L"Der Aufrufparameter kann nicht an das Setup übergeben werden: ";

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool sameFolder(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(longForm(a).c_str(), -1, longForm(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::string oem(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_OEMCP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Renames `folder` (with a trailing backslash) away and back as soon as no
// process holds it; false when none could within the timeout.
bool waitUntilRenamable(const std::wstring& folder) {
    const std::wstring path = folder.substr(0, folder.size() - 1);
    const std::wstring away = path + L"-frei";
    for (int i = 0; i < 300; ++i) {
        if (MoveFileW(path.c_str(), away.c_str())) return MoveFileW(away.c_str(), path.c_str()) != 0;
        Sleep(100);
    }
    return false;
}

// TEMP and TMP for the stubs started in its scope, which inherit the
// test's environment, as a program of the user could set them for the
// elevated stub; both are put back as they were.
class TemporaryFolderSetting {
public:
    explicit TemporaryFolderSetting(const std::wstring& folder) {
        for (const wchar_t* name : {L"TMP", L"TEMP"}) {
            std::wstring value(32768, L'\0');
            const DWORD n = GetEnvironmentVariableW(name, value.data(), 32768);
            saved_.push_back({name, n > 0 && n < 32768 ? std::optional<std::wstring>(value.substr(0, n)) : std::nullopt});
            SetEnvironmentVariableW(name, folder.c_str());
        }
    }
    ~TemporaryFolderSetting() {
        for (const auto& [name, value] : saved_) SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
    }
    TemporaryFolderSetting(const TemporaryFolderSetting&) = delete;
    TemporaryFolderSetting& operator=(const TemporaryFolderSetting&) = delete;

private:
    std::vector<std::pair<const wchar_t*, std::optional<std::wstring>>> saved_;
};

class HandOffRun : public PackedStubTest {
protected:
    void SetUp() override {
        PackedStubTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        embedPackage();
    }

    // A folder of exactly `length` characters (with its trailing backslash)
    // in the test's folder: levels named `level` down to the last, which
    // `fill` pads out.
    std::wstring deepFolder(const std::wstring& level, wchar_t fill, std::size_t length) {
        std::wstring folder = stubFolder();
        while (folder.size() + level.size() < length) folder += level, CreateDirectoryW(folder.c_str(), nullptr);
        folder += std::wstring(length - folder.size() - 1, fill) + L"\\";
        EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << narrow(folder);
        return folder;
    }

    std::wstring makeFolder(const std::wstring& name) {
        const std::wstring folder = stubFolder() + name;
        EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << narrow(folder);
        return folder + L"\\";
    }

    // A run that ends in the standard error box: the window then idles
    // until it is closed, and the process ends with exit code 0. The
    // status line stays as the run left it.
    ui::MessageBoxInfo refusedRun(const std::wstring& arguments, const std::wstring& status = kFinalStatus,
                                  const std::wstring& exe = {}, bool withoutAdministrators = false) {
        ui::Process p = withoutAdministrators ? ui::Process::startWithoutAdministrators(stubPath(), arguments, stubFolder())
                        : exe.empty()         ? start(arguments)
                                              : startExe(exe, arguments);
        ui::ProcessGuard guard(p);
        HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
        ui::MessageBoxInfo box = ui::waitForMessageBox(p, kRunTimeout);
        ui::dismissBox(p, box.window, IDOK, kBoxTimeout);
        EXPECT_FALSE(p.waitForExit(2500ms).has_value()) << "the process ended after the error box";
        EXPECT_EQ(ui::childText(main, kIdStatus), status);
        ui::closeWindow(main);
        EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
        return box;
    }
};

TEST_F(HandOffRun, InnerSetupGetsExactlyTheParametersInTheWorkingFolder) {
    const std::wstring target = makeFolder(L"Ziel Ordner");
    const std::wstring plain = makeFolder(L"Ziel");
    const std::wstring targetNoSlash = target.substr(0, target.size() - 1);
    const std::wstring plainNoSlash = plain.substr(0, plain.size() - 1);
    struct Case {
        std::wstring arguments;
        std::wstring target;  // empty: a new default working folder
        std::vector<std::wstring> received;
        bool marker;
        std::wstring line3Tail;  // what the script's last line ends with, before CR LF
    };
    const Case cases[] = {
        {L"", {}, {}, false, L"marvix.exe\" "},
        {L"/silent", {}, {L"/silent"}, true, L"marvix.exe\" /silent"},
        {L"/SILENT", {}, {L"/SILENT"}, false, L"marvix.exe\" /SILENT"},
        {L"/Silent x", {}, {L"/Silent", L"x"}, false, L"marvix.exe\" /Silent x"},
        {L"\"" + plainNoSlash + L"\" /silent", plain, {plainNoSlash, L"/silent"}, false,
         L"marvix.exe\" " + plainNoSlash + L" /silent"},
        {L"\"" + targetNoSlash + L"\" /silent", target, {targetNoSlash, L"/silent"}, false,
         L"marvix.exe\" \"" + targetNoSlash + L"\" /silent"},
        // Given in quotes with its trailing backslash: the backslash goes after the closing quote.
        {L"\"" + target + L"\" /x", target, {target, L"/x"}, false,
         L"marvix.exe\" \"" + targetNoSlash + L"\"\\ /x"},
        // Relative to the stub's current folder (its own folder here).
        {L"Ziel /x", plain, {L"Ziel", L"/x"}, false, L"marvix.exe\" Ziel /x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(L"arguments: " + c.arguments));
        const std::wstring folder = run(c.arguments, c.target);
        ASSERT_FALSE(folder.empty());
        const InnerSetupRecord inner = waitForInnerSetup(folder);
        ASSERT_TRUE(inner.present) << "the inner setup did not run";
        EXPECT_EQ(inner.arguments, c.received);
        EXPECT_TRUE(sameFolder(inner.workingFolder, folder)) << narrow(inner.workingFolder);
        EXPECT_EQ(exists(folder + kMarker), c.marker);
        if (c.marker) {
            EXPECT_EQ(readBytes(folder + kMarker), "");
        }

        const std::string script = readBytes(folder + kScript);
        const std::string absolute = oem(folder);
        EXPECT_EQ(script.substr(0, script.find("marvix.exe")),
                  absolute.substr(0, 1) + ":\r\nCD \"" + absolute + "\"\r\n\"" + absolute);
        const std::string tail = oem(c.line3Tail) + "\r\n";
        EXPECT_EQ(script.substr(script.size() - std::min(script.size(), tail.size())), tail);
        DeleteFileW((folder + L"marvix.record").c_str());
        DeleteFileW((folder + kMarker).c_str());
    }
}

// The stub ends right after the script has started; cmd.exe then reads
// the script by name and starts the inner setup by path, holding the
// working folder all the while. How long that takes is written down, not
// judged.
TEST_F(HandOffRun, TimeFromTheStubsEndToTheInnerSetupsStart) {
    const auto before = newWorkingFolders();
    ui::Process p = start(L"/x");
    ui::ProcessGuard guard(p);
    const RunRecord record = watchRun(p);
    ASSERT_EQ(record.exitCode, 0u);
    FILETIME created{}, exited{}, kernel{}, user{};
    ASSERT_TRUE(GetProcessTimes(p.handle(), &created, &exited, &kernel, &user));
    std::wstring folder;
    for (const auto& name : newWorkingFolders())
        if (!before.count(name)) folder = defaultWorkingRoot() + name + L"\\";
    ASSERT_FALSE(folder.empty());
    const InnerSetupRecord inner = waitForInnerSetup(folder);
    ASSERT_TRUE(inner.present);
    const auto stubEnd = (static_cast<unsigned long long>(exited.dwHighDateTime) << 32) | exited.dwLowDateTime;
    const long long gap = static_cast<long long>(inner.created) - static_cast<long long>(stubEnd);
    std::printf("[ measured ] the inner setup was created %.1f ms after the stub ended\n", gap / 10000.0);
}

// From the inflation until the inner setup has ended, nothing can rename
// the run's folder or the folder above it: the stub holds both, and the
// script's cmd.exe holds them on from before it runs, so that the moment
// between the stub's end and the inner setup's start is covered too. Once
// the inner setup (which waits here) and the script have ended, both can
// be renamed.
TEST_F(HandOffRun, FoldersCannotBeRenamedUntilTheInnerSetupHasEnded) {
    SetEnvironmentVariableW(L"SFX_PROBE_SLEEP_MS", L"3000");
    struct Restore {
        ~Restore() { SetEnvironmentVariableW(L"SFX_PROBE_SLEEP_MS", nullptr); }
    } restore;
    const auto before = newWorkingFolders();
    ui::Process p = start(L"/x");
    ui::ProcessGuard guard(p);

    // Tried from the ZIP file's creation on: the folder is held by then.
    std::wstring folder;
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    while (folder.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const auto& name : newWorkingFolders())
            if (!before.count(name) && !filesIn(defaultWorkingRoot() + name).empty())
                folder = defaultWorkingRoot() + name + L"\\";
        Sleep(5);
    }
    ASSERT_FALSE(folder.empty());
    const std::wstring levels[] = {folder.substr(0, folder.size() - 1),
                                   defaultWorkingRoot().substr(0, defaultWorkingRoot().size() - 1)};
    const auto renames = [](const std::wstring& path) {
        if (!MoveFileW(path.c_str(), (path + L"-weg").c_str())) return false;
        MoveFileW((path + L"-weg").c_str(), path.c_str());
        return true;
    };
    // The probe moves its record into place anew when it ends: an open that
    // meets the exchange fails, and is tried again.
    const auto innerSetupEnded = [&folder] {
        for (int i = 0;; ++i) {
            try {
                return innerSetupRecorded(folder) &&
                       readBytes(folder + L"marvix.record").find("\nexit\n") != std::string::npos;
            } catch (const ui::UiError&) {
                if (i == 50) throw;
                Sleep(10);
            }
        }
    };
    int tries = 0;
    std::wstring renamed;  // the first level that could be renamed too early, and when
    bool ended = false;
    bool sawInnerSetup = false;
    while (renamed.empty() && !ended && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 20 && renamed.empty() && !ended; ++i) {
            for (const auto& level : levels) {
                ++tries;
                if (!renamed.empty() || !renames(level)) continue;
                // Free once the inner setup has ended, as it should be.
                ended = innerSetupEnded();
                if (!ended) renamed = level + (p.running() ? L", while the stub ran" : L", after the stub had ended");
            }
        }
        sawInnerSetup = sawInnerSetup || innerSetupRecorded(folder);
        ended = ended || innerSetupEnded();
    }
    ASSERT_TRUE(renamed.empty()) << "renamed at try " << tries << ": " << narrow(renamed);
    ASSERT_TRUE(sawInnerSetup) << "the inner setup did not run";
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
    std::printf("[ measured ] %d tries to rename either level from the inflation to the inner setup's end\n", tries);

    for (const auto& level : levels) {
        SCOPED_TRACE(narrow(level));
        bool free = false;
        for (int i = 0; i < 100 && !(free = renames(level)); ++i) Sleep(50);
        EXPECT_TRUE(free) << "still held after the inner setup had ended";
    }
}

// Everything cmd.exe would act on arrives as text: nothing runs, nothing is
// redirected, nothing expands. Each parameter that could start a command
// or redirect would leave a file of the test's behind. A special character
// alone, with no blank beside it, would start "b": a script of the test's
// that cmd.exe finds through the search path, which the stub passes on.
TEST_F(HandOffRun, CharactersThatCmdActsOnArriveAsText) {
    const std::wstring m = stubFolder() + L"angriff-";
    const std::wstring searched = makeFolder(L"suchpfad");
    writeBytes(searched + L"b.bat", "@echo 1>\"" + narrow(m) + "b.txt\"\r\n");
    wchar_t pathBefore[32768] = {};
    const DWORD pathSize = GetEnvironmentVariableW(L"PATH", pathBefore, 32768);
    ASSERT_TRUE(pathSize > 0 && pathSize < 32768);
    SetEnvironmentVariableW(L"PATH", (searched + L";" + pathBefore).c_str());
    const std::vector<std::wstring> parameters = {
        L"/x",
        L"a&echo 1>" + m + L"und.txt",
        L"b|echo 1>" + m + L"pipe.txt",
        L">" + m + L"gross.txt",
        L"<" + m + L"fehlt.txt",
        L"c^&echo 1>" + m + L"dach.txt",
        L")&echo 1>" + m + L"klammer.txt",
        L"(d)",
        L"%PATH%",
        L"!PATH!",
        L"e^f",
        L"50%",
        L"g h",
        L"a&b",
        L"a|b",
        L"a<b",
        L"a>b",
        L"a^b",
        L"a(b",
        L"a)b",
    };
    std::wstring arguments;
    for (const auto& p : parameters) arguments += (arguments.empty() ? L"" : L" ") + (L"\"" + p + L"\"");
    const std::wstring folder = run(arguments);
    SetEnvironmentVariableW(L"PATH", pathBefore);
    ASSERT_FALSE(folder.empty());
    const InnerSetupRecord inner = waitForInnerSetup(folder);
    ASSERT_TRUE(inner.present) << "the inner setup did not run";
    EXPECT_EQ(inner.arguments, parameters);
    // cmd.exe would start "b" after the inner setup has ended; it has ended
    // itself once its current folder can be renamed.
    ASSERT_TRUE(waitUntilRenamable(folder)) << "cmd.exe still runs in the working folder";
    for (const wchar_t* name : {L"und.txt", L"pipe.txt", L"gross.txt", L"dach.txt", L"klammer.txt", L"b.txt"})
        EXPECT_FALSE(exists(m + name)) << narrow(name);
    EXPECT_FALSE(exists(folder + L"b")) << "redirected into \"b\"";
}

// Only the temporary folder carries the character, so the working folder
// is the only text that needs it: the script reaches the inner setup
// through the folder's short name, which is plain ASCII, whether the
// console's code page has the character or not; a plain-ASCII folder goes
// by its long name. Either way the script reads the same in every code
// page a console may have.
TEST_F(HandOffRun, TemporaryFolderWithCharactersOutsideTheAnsiOrOemCodePage) {
    const std::pair<std::wstring, bool> cases[] = {
        {L"Bücher", true}, {L"Preis €", true}, {L"資料", true}, {L"Mein Temp", false}};
    for (const auto& [name, viaShortName] : cases) {
        SCOPED_TRACE(narrow(name));
        const std::wstring temp = makeFolder(name);
        RunRecord record;
        {
            const TemporaryFolderSetting setting(temp);
            ui::Process p = start(L"/x");
            ui::ProcessGuard guard(p);
            record = watchRun(p);
        }
        EXPECT_EQ(record.exitCode, 0u);
        EXPECT_TRUE(record.boxes.empty()) << describe(record.boxes);

        const auto created = filesIn(temp + L"__Horalith.App-Setup");
        ASSERT_EQ(created.size(), 1u);
        const std::wstring folder = temp + L"__Horalith.App-Setup\\" + *created.begin() + L"\\";
        const InnerSetupRecord inner = waitForInnerSetup(folder);
        ASSERT_TRUE(inner.present) << "the inner setup did not run: " << readBytes(folder + kScript);
        EXPECT_EQ(inner.arguments, std::vector<std::wstring>{L"/x"});
        EXPECT_TRUE(sameFolder(inner.workingFolder, folder)) << narrow(inner.workingFolder);
        const std::string script = readBytes(folder + kScript);
        EXPECT_EQ(script.find(oem(name)) == std::string::npos, viaShortName) << script;
        EXPECT_TRUE(std::none_of(script.begin(), script.end(), [](char c) { return c & 0x80; })) << script;
    }
}

// The target folder is a parameter too, and a parameter has no short name.
// Neither is a line break carried. Such a parameter is judged before the
// run changes anything: no working folder is made, none of the product's
// programs is ended, nothing is unpacked; the box and the end are those of
// the other refusals. On a developer machine it comes before the notice.
TEST_F(HandOffRun, ParametersThatCmdCannotCarryAreRefusedBeforeAnythingChanges) {
    const std::wstring euro = makeFolder(L"Ziel €");
    const std::wstring euroNoSlash = euro.substr(0, euro.size() - 1);
    const std::wstring plain = makeFolder(L"Ziel");
    const std::wstring programs = makeFolder(L"Programme");
    const struct {
        std::wstring arguments;
        std::wstring parameter;
        std::wstring target;  // empty: the default working folder, which is then not made
        bool developer;
    } cases[] = {
        {L"/silent \"Preis €\"", L"Preis €", {}, false},
        {L"\"" + euroNoSlash + L"\" /x", euroNoSlash, euro, false},
        {L"\"" + plain.substr(0, plain.size() - 1) + L"\" \"a\nb\"", L"a\nb", plain, false},
        {L"/silent \"Preis €\"", L"Preis €", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.arguments) + (c.developer ? " (developer machine)" : ""));
        std::vector<std::unique_ptr<ui::StandIn>> running;
        for (const wchar_t* name : {L"Brenlok.exe", L"Horalith.App.exe"})
            running.push_back(std::make_unique<ui::StandIn>(programs + name));
        std::optional<ui::DeveloperFlag> flag;
        if (c.developer) flag.emplace(REG_SZ, ui::registryText(L"1"));
        const auto before = newWorkingFolders();

        const ui::MessageBoxInfo box = refusedRun(c.arguments, kInitialStatus);
        EXPECT_EQ(box.title, L"sfxstub");
        EXPECT_EQ(box.text, kParameterRefused + c.parameter);
        ui::waitUntilNoneRuns(L"taskkill.exe", 20s);
        for (const auto& program : running) EXPECT_TRUE(program->running());
        if (c.target.empty()) {
            EXPECT_EQ(newWorkingFolders(), before);
        } else {
            EXPECT_TRUE(filesIn(c.target).empty());
        }
    }
}

// A script that cannot be written: the standard error box, nothing started.
TEST_F(HandOffRun, UnwritableScriptEndsInTheStandardErrorBox) {
    const std::wstring blocked = makeFolder(L"Ziel");
    writeBytes(blocked + kScript, "alt");
    ASSERT_TRUE(SetFileAttributesW((blocked + kScript).c_str(), FILE_ATTRIBUTE_READONLY));
    const ui::MessageBoxInfo box = refusedRun(L"\"" + blocked.substr(0, blocked.size() - 1) + L"\"");
    EXPECT_EQ(box.title, L"sfxstub");
    const std::wstring prefix = L"Datei \"" + blocked + kScript + L"\" kann nicht erstellt werden. ";
    EXPECT_EQ(box.text.substr(0, prefix.size()), prefix) << narrow(box.text);
    EXPECT_TRUE(exists(blocked + L"daten\\liesmich.txt"));
    EXPECT_FALSE(innerSetupRecorded(blocked));
    EXPECT_EQ(readBytes(blocked + kScript), "alt");
}

// TEMP is any program's of the user to set. Whatever the hand-off would
// refuse of the folder it gives, and a folder the stub cannot have as its
// own, end the run as soon as the working folder is chosen: none of the
// product's programs is ended, nothing is unpacked, the box and the end
// are those of the other refusals.
TEST_F(HandOffRun, WhatTheHandOffWouldRefuseEndsTheRunBeforeAnythingIsEndedOrUnpacked) {
    const std::wstring programs = makeFolder(L"Programme");
    // TEMP with two "%": cmd.exe would expand what lies between them.
    const std::wstring percent = makeFolder(L"t4%p%q");
    // TEMP so deep that the script's full path passes 259 characters, while
    // the folders and the ZIP file's path could still be made.
    const std::wstring deepTemp = deepFolder(L"tiefer-ordner\\", L'x', 200);
    // A target folder given as the first parameter with the same trouble.
    const std::wstring deepTarget = deepFolder(L"ziel-ordner\\", L'y', 240);
    // A TEMP whose "__Horalith.App-Setup" is a file: no folder of the stub's own can be had there.
    const std::wstring blockedTemp = makeFolder(L"besetzt");
    writeBytes(blockedTemp + L"__Horalith.App-Setup", "");
    // A network-style TEMP: access list and hold would be a file server's promises.
    const std::wstring share = L"ablage-" + std::to_wstring(GetCurrentProcessId());
    const bool haveShare = test::MakeWineShare(L"sfxhost", share);
    const std::wstring networkTemp = L"\\\\sfxhost\\" + share + L"\\";
    const std::wstring ownTemp = makeFolder(L"ohne-gruppe");

    // TEMP on a drive with room for the ZIP file but not for its entries.
    std::string noSmallDrive;
    const std::wstring smallTemp = folderOnTheSmallDrive(noSmallDrive);
    std::wstring bigEntries;
    if (!smallTemp.empty()) {
        makeFolder(L"gross");
        bigEntries = usePackage(L"zeros", L"gross\\sfxstub.exe");
    }

    const std::wstring longParameter(8150, L'a');
    const std::wstring folderRefused = L"Der Arbeitsordner kann nicht an das Setup übergeben werden: ";
    struct Case {
        const char* what;
        std::wstring arguments;
        std::wstring temp;    // empty: the test's own TEMP
        std::wstring target;  // the folder that must stay without anything unpacked
        std::wstring boxStart;
        bool runFolders = true;  // whether the run's folders may be made before the refusal
        std::wstring exe = {};   // empty: the test's stub with the GUI tests' package
        std::wstring status = kInitialStatus;
        bool withoutAdministrators = false;  // elevated, with the Administrators group only denying
    };
    std::vector<Case> cases = {
        {"a parameter that fits beside C:\\ but not beside the real folder", L"/x " + longParameter, {}, {},
         kParameterRefused + longParameter.substr(0, 100)},
        {"TEMP with two percent signs", L"/x", percent, percent, folderRefused + percent},
        {"TEMP too deep for the script's path", L"/silent", deepTemp, deepTemp, L"Datei \"" + deepTemp},
        {"a target folder too deep for the script's path", L"\"" + deepTarget.substr(0, deepTarget.size() - 1) + L"\"",
         {}, deepTarget, L"Datei \"" + deepTarget + kScript + L"\" kann nicht erstellt werden. "},
        {"TEMP where the run's folders cannot be the stub's own", L"/x", blockedTemp, blockedTemp,
         folderRefused + blockedTemp + L"__Horalith.App-Setup\\{"},
        // Elevated without Administrators there is no group to close the
        // folder to that the user's unelevated programs are not part of.
        {"an elevated run without the Administrators group", L"/x", ownTemp, ownTemp,
         folderRefused + ownTemp + L"__Horalith.App-Setup\\{", false, {}, kInitialStatus, true},
    };
    if (haveShare)
        cases.push_back({"a network-style TEMP", L"/x", networkTemp, networkTemp,
                         folderRefused + networkTemp + L"__Horalith.App-Setup\\{", false});
    else
        std::printf("[ skipped  ] a network-style TEMP: no share of Wine's here\n");
    if (!smallTemp.empty())
        cases.push_back({"TEMP on a drive too small for the entries", L"/x", smallTemp + L"\\", smallTemp + L"\\",
                         L"Stream-Schreibfehler: " + systemErrorText(ERROR_DISK_FULL), true, bigEntries,
                         kInitialStatus});
    else
        std::printf("[ skipped  ] TEMP on a drive too small for the entries: %s\n", noSmallDrive.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<ui::StandIn>> running;
        for (const wchar_t* name : {L"Brenlok.exe", L"Horalith.App.exe"})
            running.push_back(std::make_unique<ui::StandIn>(programs + name));
        const auto before = newWorkingFolders();
        const auto targetBefore = c.target.empty() ? std::set<std::wstring>() : filesIn(c.target);

        std::optional<TemporaryFolderSetting> setting;
        if (!c.temp.empty()) setting.emplace(c.temp);
        const ui::MessageBoxInfo box = refusedRun(c.arguments, c.status, c.exe, c.withoutAdministrators);
        setting.reset();
        EXPECT_EQ(box.title, L"sfxstub");
        EXPECT_EQ(box.text.substr(0, c.boxStart.size()), c.boxStart) << narrow(box.text.substr(0, 300));
        ui::waitUntilNoneRuns(L"taskkill.exe", 20s);
        for (const auto& program : running) EXPECT_TRUE(program->running());
        // Nothing unpacked: the run's own folder, where one was made, is empty.
        const std::wstring root = c.temp.empty() ? defaultWorkingRoot() : c.temp + L"__Horalith.App-Setup\\";
        // (In the test's own TEMP only the folders this run made count: an
        // earlier run's may lie there too.)
        for (const auto& name : c.temp.empty() ? newWorkingFolders() : filesIn(root)) {
            if (c.temp.empty() && before.count(name)) continue;
            EXPECT_TRUE(filesIn(root + name).empty()) << narrow(root + name);
        }
        if (!c.target.empty()) {
            auto now = filesIn(c.target);
            auto then = targetBefore;
            if (c.runFolders) {
                now.erase(L"__Horalith.App-Setup");
                then.erase(L"__Horalith.App-Setup");
            }
            EXPECT_EQ(now, then);
        }
    }
    if (haveShare) removeTree(networkTemp.substr(0, networkTemp.size() - 1));
}

// TEMP leads through a link that a program of the user can point elsewhere
// at any moment; here, once everything is unpacked, at a tree of its own
// with its own marvix.exe in a folder of the run's name. The run works in
// the folder it holds, so only the packaged inner setup runs, and nothing
// of the hand-off lands in the other tree.
TEST_F(HandOffRun, ALinkInTempPointedElsewhereAfterTheExtractionStartsNothingElse) {
    const std::wstring real1 = makeFolder(L"real1");
    const std::wstring real2 = makeFolder(L"real2");
    const std::wstring link = stubFolder() + L"j";
    const test::UnixLinkRemover remover(link);
    if (!test::PointUnixLink(link, L"real1")) GTEST_SKIP() << "no Unix link here (not Wine)";

    std::wstring planted;
    bool pointedAway = false;
    RunRecord record;
    {
        const TemporaryFolderSetting setting(link + L"\\");
        ui::Process p = start(L"/silent");
        ui::ProcessGuard guard(p);
        record = watchRun(p, [&](HWND, const std::wstring& status) {
            if (status != kFinalStatus || pointedAway) return;
            const auto made = filesIn(real1 + L"__Horalith.App-Setup");
            if (made.size() != 1) return;
            const std::wstring other = real2 + L"__Horalith.App-Setup";
            CreateDirectoryW(other.c_str(), nullptr);
            planted = other + L"\\" + *made.begin() + L"\\";
            CreateDirectoryW(planted.c_str(), nullptr);
            ui::plantStandIn(planted + L"marvix.exe");
            pointedAway = test::PointUnixLink(link, L"real2");
        });
    }
    EXPECT_EQ(record.exitCode, 0u);
    EXPECT_TRUE(record.boxes.empty()) << describe(record.boxes);
    ASSERT_TRUE(pointedAway) << "the link was not pointed elsewhere during the final pause";

    const auto made = filesIn(real1 + L"__Horalith.App-Setup");
    ASSERT_EQ(made.size(), 1u);
    const std::wstring folder = real1 + L"__Horalith.App-Setup\\" + *made.begin() + L"\\";
    const InnerSetupRecord inner = waitForInnerSetup(folder);
    ASSERT_TRUE(inner.present) << "the packaged inner setup did not run";
    EXPECT_TRUE(sameFolder(inner.workingFolder, folder)) << narrow(inner.workingFolder);
    EXPECT_EQ(inner.arguments, std::vector<std::wstring>{L"/silent"});
    EXPECT_TRUE(exists(folder + kMarker));
    Sleep(1000);
    EXPECT_FALSE(ui::standInRan(planted + L"marvix.exe")) << "the other tree's program ran";
    EXPECT_EQ(filesIn(planted), (std::set<std::wstring>{L"marvix.exe"}));
}

// An earlier run's script is replaced; a marker is left alone without "/silent".
TEST_F(HandOffRun, ExistingScriptReplacedExistingMarkerLeftAlone) {
    const std::wstring folder = makeFolder(L"Ziel");
    writeBytes(folder + kScript, "alt\r\n");
    writeBytes(folder + kMarker, "alt");
    run(L"\"" + folder.substr(0, folder.size() - 1) + L"\"", folder);
    EXPECT_TRUE(waitForInnerSetup(folder).present);
    EXPECT_EQ(readBytes(folder + kMarker), "alt");
    EXPECT_EQ(readBytes(folder + kScript).rfind("C:\r\nCD \"", 0), 0u);
}

}  // namespace
}  // namespace sfx::gui
