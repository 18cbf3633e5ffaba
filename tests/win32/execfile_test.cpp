// The launcher against a program of ours that writes down how it was
// started: the command line it got, its show state, and the ways of
// waiting for it, failing and ending it.
#include "handoff/win32/Execfile.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "package/text.h"
#include "scratch_folder.h"
#include "under_wine.h"
#include "unix_path.h"
#include "stand_in.h"
#include "system/process_termination.h"
#include "system/unique_handle.h"
#include "system/wide_path.h"

namespace sfx {
namespace {

using test::ScratchFolder;

using test::WindowsPathOf;

const std::u16string kProbe = WindowsPathOf(SFX_PROBE_EXE);

// The probe's record: every "key: value" line, the repeated "argument" ones
// joined by "|"; "end" and "exit" as keys of their own.
using Record = std::multimap<std::string, std::string>;

Record readRecord(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(std::u16string_view(path)), std::ios::binary);
    Record record;
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos) {
            record.emplace(line, "");
        } else {
            record.emplace(line.substr(0, colon), line.substr(colon + 2));
        }
    }
    return record;
}

std::string field(const Record& record, const std::string& key) {
    const auto at = record.find(key);
    return at == record.end() ? "<none>" : at->second;
}

// Polls until the record holds `key`: the probe runs on its own.
Record waitForRecord(const std::u16string& path, const std::string& key = "end") {
    for (int i = 0; i < 600; ++i) {
        Record record = readRecord(path);
        if (record.count(key)) return record;
        Sleep(50);
    }
    return {};
}

void setEnvironment(const wchar_t* name, const std::wstring& value) {
    SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
}

std::u16string fileNameOf(const std::u16string& path) { return path.substr(path.find_last_of(u"\\/") + 1); }

// The images the tests start: the two probes, and the copies and stand-ins
// some tests make under names of their own.
const std::u16string kStartedImages[] = {fileNameOf(kProbe), fileNameOf(WindowsPathOf(SFX_CONSOLE_PROBE_EXE)),
                                         u"Startfehler.exe", u"Kind.exe"};

// One record file per test, and the probe's behaviour through its environment,
// which the launcher passes on. Whatever a test's outcome, no process it
// started outlives it: under Wine a left-over one keeps the test program's
// output open, and ctest would wait for it without end.
class ExecFileTest : public ::testing::Test {
protected:
    void SetUp() override { setEnvironment(L"SFX_PROBE_RECORD", reinterpret_cast<const wchar_t*>(record().c_str())); }
    void TearDown() override {
        setEnvironment(L"SFX_PROBE_RECORD", L"");
        setEnvironment(L"SFX_PROBE_SLEEP_MS", L"");
        setEnvironment(L"SFX_PROBE_EXIT_CODE", L"");
        setEnvironment(L"SFX_PROBE_CHILD", L"");
        for (const auto& image : kStartedImages) TerminateProcessByName(image);
    }
    std::u16string record() const { return scratch_ / u"probe.record"; }
    std::u16string quotedProbe() const { return u"\"" + kProbe + u"\""; }

    ScratchFolder scratch_;
};

TEST_F(ExecFileTest, WindowStyleReachesTheStartedProgram) {
    const struct {
        TWindowStyle style;
        int show;
    } cases[] = {
        {TWindowStyle::wsNorm, SW_SHOWNORMAL},        {TWindowStyle::wsMinimize, SW_SHOWMINIMIZED},
        {TWindowStyle::wsMaximize, SW_SHOWMAXIMIZED}, {TWindowStyle::wsHide, SW_HIDE},
        {TWindowStyle::wsMinNoActivate, SW_SHOWMINNOACTIVE}, {TWindowStyle::wsShowNoActivate, SW_SHOWNA},
    };
    TExecFile exec;
    exec.SetCommandLine(quotedProbe());
    exec.SetWait(true);
    exec.SetWaitStyle(TWaitStyle::wSuspend);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        DeleteFileW(ScratchFolder::wide(record()));
        exec.SetWindowStyle(c.style);
        ASSERT_TRUE(exec.Execute());
        EXPECT_EQ(field(readRecord(record()), "show"), std::to_string(c.show));
    }
}

// The creation flags of this test program's process creations, seen by
// pointing its own import of CreateProcessW at a recorder for as long as
// the recorder lives. Wine 8 ignores the priority-class flags, so the
// started program alone cannot show them there.
class CreationFlagsRecorder {
    // Any function: an import slot holds one of whatever type.
    using Function = void (*)();

public:
    CreationFlagsRecorder() {
        const auto real = reinterpret_cast<Function>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateProcessW"));
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const auto& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             library->Name != 0 && slot_ == nullptr; ++library)
            for (auto* entry = reinterpret_cast<Function*>(base + library->FirstThunk); *entry != nullptr; ++entry)
                if (*entry == real) slot_ = entry;
        if (slot_ == nullptr) return;
        real_ = reinterpret_cast<decltype(&CreateProcessW)>(real);
        point(reinterpret_cast<Function>(&recording));
        flags().clear();
    }
    ~CreationFlagsRecorder() {
        if (slot_ != nullptr) point(reinterpret_cast<Function>(real_));
    }
    CreationFlagsRecorder(const CreationFlagsRecorder&) = delete;
    CreationFlagsRecorder& operator=(const CreationFlagsRecorder&) = delete;

    bool active() const { return slot_ != nullptr; }
    static std::vector<DWORD>& flags() {
        static std::vector<DWORD> recorded;
        return recorded;
    }

private:
    static BOOL WINAPI recording(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES process,
                                 LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD creationFlags, LPVOID environment,
                                 LPCWSTR folder, LPSTARTUPINFOW startUp, LPPROCESS_INFORMATION info) {
        flags().push_back(creationFlags);
        return real_(application, commandLine, process, thread, inherit, creationFlags, environment, folder, startUp,
                     info);
    }
    void point(Function target) {
        DWORD before = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &before);
        *slot_ = target;
        VirtualProtect(slot_, sizeof *slot_, before, &before);
    }

    Function* slot_ = nullptr;
    static inline decltype(&CreateProcessW) real_ = nullptr;
};

// The priority class and a console of its own reach the program. The
// console build of the probe counts the processes on its console: without
// a new one it would share this test's, or have none where the test has
// none (as under Wine here).
TEST_F(ExecFileTest, PriorityAndANewConsoleReachTheStartedProgram) {
    const struct {
        TPriorityClass priority;
        DWORD priorityClass;
    } cases[] = {
        {TPriorityClass::pcNormal, NORMAL_PRIORITY_CLASS},
        {TPriorityClass::pcIdle, IDLE_PRIORITY_CLASS},
        {TPriorityClass::pcHigh, HIGH_PRIORITY_CLASS},
        {TPriorityClass::pcRealTime, REALTIME_PRIORITY_CLASS},
    };
    const CreationFlagsRecorder recorder;
    ASSERT_TRUE(recorder.active()) << "this program's import of CreateProcessW was not found";
    TExecFile exec;
    exec.SetCommandLine(u"\"" + WindowsPathOf(SFX_CONSOLE_PROBE_EXE) + u"\"");
    exec.SetWindowStyle(TWindowStyle::wsHide);
    exec.SetWait(true);
    exec.SetWaitStyle(TWaitStyle::wSuspend);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.priority));
        DeleteFileW(ScratchFolder::wide(record()));
        CreationFlagsRecorder::flags().clear();
        exec.SetPriority(c.priority);
        ASSERT_TRUE(exec.Execute());
        EXPECT_EQ(CreationFlagsRecorder::flags(), std::vector<DWORD>{c.priorityClass | CREATE_NEW_CONSOLE});
        const Record got = readRecord(record());
        if (!test::UnderWine()) {
            EXPECT_EQ(field(got, "priority"), std::to_string(c.priorityClass));
        }
        EXPECT_EQ(field(got, "console processes"), "1");
    }
}

// The command line is taken as given, one space, the parameters: nothing is
// quoted or dropped, and the space stays when there are no parameters.
TEST_F(ExecFileTest, CommandLineIsCommandSpaceParameters) {
    const struct {
        std::u16string parameters;
        std::vector<std::string> arguments;
    } cases[] = {
        {u"", {}},
        {u"/silent", {"/silent"}},
        {u"\"D:\\Mein Setup\"\\ x  y", {"D:\\Mein Setup\\", "x", "y"}},
    };
    TExecFile exec;
    exec.SetCommandLine(quotedProbe());
    exec.SetWait(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.parameters));
        DeleteFileW(ScratchFolder::wide(record()));
        exec.SetParameters(c.parameters);
        ASSERT_TRUE(exec.Execute());
        const Record got = readRecord(record());
        EXPECT_EQ(field(got, "command line"), utf16ToUtf8(quotedProbe() + u" " + c.parameters));
        EXPECT_EQ(field(got, "arguments"), std::to_string(c.arguments.size()));
        std::vector<std::string> arguments;
        for (auto [at, end] = got.equal_range("argument"); at != end; ++at) arguments.push_back(at->second);
        EXPECT_EQ(arguments, c.arguments);
        EXPECT_FALSE(exec.IsWaiting());
        // No folder of its own: the caller's current one.
        wchar_t current[MAX_PATH + 1] = {};
        GetCurrentDirectoryW(MAX_PATH + 1, current);
        EXPECT_EQ(field(got, "working folder"), utf16ToUtf8(FromWide(current, wcslen(current))));
    }
}

TEST_F(ExecFileTest, WithoutWaitItReturnsWhileTheProgramRuns) {
    setEnvironment(L"SFX_PROBE_SLEEP_MS", L"60000");
    TExecFile exec;
    exec.SetCommandLine(quotedProbe());
    ASSERT_TRUE(exec.Execute());
    EXPECT_FALSE(exec.IsWaiting());
    const Record running = waitForRecord(record());
    EXPECT_EQ(running.count("exit"), 0u);
    EXPECT_TRUE(exec.Terminate());
}

TEST_F(ExecFileTest, BlockingWaitReturnsAfterTheProgramEnded) {
    setEnvironment(L"SFX_PROBE_SLEEP_MS", L"300");
    TExecFile exec;
    exec.SetCommandLine(quotedProbe());
    exec.SetWait(true);
    exec.SetWaitStyle(TWaitStyle::wSuspend);
    ASSERT_TRUE(exec.Execute());
    EXPECT_EQ(readRecord(record()).count("exit"), 1u);
    EXPECT_FALSE(exec.IsWaiting());
}

// The regular wait keeps the thread's messages moving: a timer fires inside
// it, sees the wait, and ends it while the program still runs.
TExecFile* g_waiting = nullptr;
bool g_sawWaiting = false;
int g_ticks = 0;

void CALLBACK stopFromTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    ++g_ticks;
    g_sawWaiting = g_waiting->IsWaiting();
    KillTimer(nullptr, timer);
    g_waiting->StopWaiting();
}

void CALLBACK countTick(HWND, UINT, UINT_PTR timer, DWORD) {
    ++g_ticks;
    KillTimer(nullptr, timer);
}

TEST_F(ExecFileTest, StopWaitingFromATimerEndsTheRegularWait) {
    setEnvironment(L"SFX_PROBE_SLEEP_MS", L"60000");
    TExecFile exec;
    exec.SetCommandLine(quotedProbe());
    exec.SetWait(true);
    g_waiting = &exec;
    g_sawWaiting = false;
    g_ticks = 0;
    SetTimer(nullptr, 0, 200, &stopFromTimer);
    ASSERT_TRUE(exec.Execute());
    EXPECT_EQ(g_ticks, 1);
    EXPECT_TRUE(g_sawWaiting);
    EXPECT_FALSE(exec.IsWaiting());
    EXPECT_EQ(waitForRecord(record()).count("exit"), 0u) << "the program keeps running";
    EXPECT_TRUE(exec.Terminate());
    // StopWaiting outside a wait changes nothing for the next one.
    exec.StopWaiting();
    setEnvironment(L"SFX_PROBE_SLEEP_MS", L"500");
    DeleteFileW(ScratchFolder::wide(record()));
    g_ticks = 0;
    SetTimer(nullptr, 0, 10, &countTick);
    ASSERT_TRUE(exec.Execute());
    EXPECT_EQ(readRecord(record()).count("exit"), 1u) << "waited for the program's end";
    EXPECT_EQ(g_ticks, 1) << "messages were handled during the wait";
}

TEST_F(ExecFileTest, QuitRequestDuringTheRegularWaitEndsTheProgramWithItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setEnvironment(L"SFX_PROBE_SLEEP_MS", L"20000");
    EXPECT_EXIT(
        {
            TExecFile exec;
            exec.SetCommandLine(quotedProbe());
            exec.SetWait(true);
            PostQuitMessage(42);
            exec.Execute();
            std::exit(1);
        },
        testing::ExitedWithCode(42), "");
}

TEST_F(ExecFileTest, FailedStartReportsOnceAndKeepsItsCode) {
    const std::u16string missing = scratch_ / u"fehlt\\nichts.exe";
    TExecFile exec;
    int failures = 0;
    TExecFile* sender = nullptr;
    exec.SetOnFail([&](TExecFile& s) {
        ++failures;
        sender = &s;
        EXPECT_NE(s.ErrorCode(), 0);
    });
    EXPECT_EQ(exec.ErrorCode(), 0);
    exec.SetCommandLine(u"\"" + missing + u"\"");
    EXPECT_FALSE(exec.Execute());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(sender, &exec);
    EXPECT_TRUE(exec.ErrorCode() == ERROR_PATH_NOT_FOUND || exec.ErrorCode() == ERROR_FILE_NOT_FOUND)
        << exec.ErrorCode();
    const int code = exec.ErrorCode();

    exec.SetCommandLine(quotedProbe());
    exec.SetWait(true);
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(exec.ErrorCode(), code) << "a later success keeps the last failure's code";
}

// The system's own bound replaces the short buffers: a line past it fails
// through the failure path, one just inside it is started.
TEST_F(ExecFileTest, CommandLineBeyondTheSystemBoundFails) {
    TExecFile exec;
    int failures = 0;
    exec.SetOnFail([&](TExecFile&) { ++failures; });
    exec.SetCommandLine(quotedProbe());
    exec.SetWait(true);
    const std::size_t room = kMaxCommandLineChars - quotedProbe().size() - 1;
    exec.SetParameters(std::u16string(room + 1, u'x'));
    EXPECT_FALSE(exec.Execute());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(exec.ErrorCode(), ERROR_FILENAME_EXCED_RANGE);

    exec.SetParameters(u"a" + std::u16string(600, u'x'));
    EXPECT_TRUE(exec.Execute()) << "past the old 511 characters";
    EXPECT_EQ(field(readRecord(record()), "argument").size(), 601u);
}

// A folder opened as the hand-off holds its folders: shared for reading
// and writing, not for deletion or renaming.
UniqueHandle holdFolder(const std::u16string& folder, bool inheritable) {
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), nullptr, inheritable};
    return UniqueHandle(CreateFileW(ScratchFolder::wide(folder), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool renamesAndBack(const std::u16string& folder) {
    const std::u16string away = folder + u"-weg";
    if (!MoveFileW(ScratchFolder::wide(folder), ScratchFolder::wide(away))) return false;
    MoveFileW(ScratchFolder::wide(away), ScratchFolder::wide(folder));
    return true;
}

// The granted access of each of the probe's handles onto `path`.
std::vector<std::string> accessOfHandlesOn(const Record& record, const std::u16string& path) {
    const std::string wanted = " \\\\?\\" + utf16ToUtf8(path);
    std::vector<std::string> access;
    for (auto [at, end] = record.equal_range("handle"); at != end; ++at) {
        const std::string& line = at->second;
        const auto space = line.find(' ');
        if (space != std::string::npos && line.substr(space) == wanted) access.push_back(line.substr(0, space));
    }
    return access;
}

// The handles given to ExecuteHolding live on in the started process,
// after the caller has closed its own, until that process ends; a handle
// the caller did not give is not passed on, inheritable or not.
TEST_F(ExecFileTest, HandlesGivenToTheStartLiveOnInTheStartedProcessAlone) {
    const std::u16string given = scratch_ / u"gegeben";
    const std::u16string other = scratch_ / u"anderer";
    for (const auto& folder : {given, other}) ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(folder), nullptr));
    UniqueHandle givenHandle = holdFolder(given, false);
    UniqueHandle otherHandle = holdFolder(other, true);
    ASSERT_TRUE(givenHandle && otherHandle);
    ASSERT_FALSE(renamesAndBack(given));

    setEnvironment(L"SFX_PROBE_SLEEP_MS", L"2000");
    TExecFile exec;
    exec.SetCommandLine(quotedProbe());
    const HANDLE handles[] = {givenHandle.get()};
    ASSERT_TRUE(exec.ExecuteHolding(handles));
    givenHandle.reset();
    otherHandle.reset();
    const Record running = waitForRecord(record());
    ASSERT_EQ(running.count("exit"), 0u) << "the probe has ended too soon";
    // The copy may only be waited on: no listing, reading or writing through it.
    EXPECT_EQ(accessOfHandlesOn(running, given), std::vector<std::string>{"0x00100000"});
    EXPECT_EQ(accessOfHandlesOn(running, other), std::vector<std::string>{});
    EXPECT_FALSE(renamesAndBack(given)) << "the started process does not hold it";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(renamesAndBack(other)) << "a handle that was not given reached the started process";

    ASSERT_EQ(waitForRecord(record(), "exit").count("exit"), 1u);
    bool free = false;
    for (int i = 0; i < 100 && !(free = renamesAndBack(given)); ++i) Sleep(50);
    EXPECT_TRUE(free) << "still held after the process ended";
}

// The copies are the started process's alone: what it starts in turn with
// handle inheritance on (the inner setup starting the product) does not
// get them, so the folder is free once the started process has ended,
// while its child still runs.
TEST_F(ExecFileTest, CopiesOfTheGivenHandlesAreNotHandedOnToTheStartedProcessesChildren) {
    const std::u16string given = scratch_ / u"gegeben";
    ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(given), nullptr));
    UniqueHandle givenHandle = holdFolder(given, false);
    ASSERT_TRUE(givenHandle);
    const std::wstring child = reinterpret_cast<const wchar_t*>((scratch_ / u"Kind.exe").c_str());
    ui::plantStandIn(child);

    setEnvironment(L"SFX_PROBE_CHILD", L"\"" + child + L"\"");
    TExecFile exec;
    exec.SetCommandLine(quotedProbe());
    const HANDLE handles[] = {givenHandle.get()};
    ASSERT_TRUE(exec.ExecuteHolding(handles));
    givenHandle.reset();
    ASSERT_EQ(waitForRecord(record(), "exit").count("exit"), 1u);
    bool childStarted = false;
    for (int i = 0; i < 100 && !(childStarted = ui::standInRan(child)); ++i) Sleep(50);
    ASSERT_TRUE(childStarted);
    bool free = false;
    for (int i = 0; i < 100 && !(free = renamesAndBack(given)); ++i) Sleep(50);
    const bool childRan = TerminateProcessByName(u"Kind.exe");
    EXPECT_TRUE(free) << "the started program's child holds the folder";
    EXPECT_TRUE(childRan) << "the child had ended too soon to show it";
}

// A handle that cannot be put into the process fails the start the usual
// way, and the process is ended before it ran: no suspended process of its
// image is left behind to hold what it had been given so far.
TEST_F(ExecFileTest, AHandleThatCannotBeGivenFailsTheStart) {
    const std::u16string folder = scratch_ / u"gegeben";
    ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(folder), nullptr));
    const std::u16string probe = scratch_ / u"Startfehler.exe";
    ASSERT_TRUE(CopyFileW(ScratchFolder::wide(kProbe), ScratchFolder::wide(probe), FALSE));
    UniqueHandle held = holdFolder(folder, false);
    TExecFile exec;
    int failures = 0;
    exec.SetOnFail([&](TExecFile&) { ++failures; });
    exec.SetCommandLine(u"\"" + probe + u"\"");
    const HANDLE handles[] = {held.get(), reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x7ff0))};
    EXPECT_FALSE(exec.ExecuteHolding(handles));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(exec.ErrorCode(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(exec.Terminate()) << "a process that was ended counts as never started";
    held.reset();
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        const auto names = ui::runningImageNames();
        gone = std::find(names.begin(), names.end(), L"Startfehler.exe") == names.end();
        if (!gone) Sleep(50);
    }
    EXPECT_TRUE(gone) << "the process that failed to start is still there";
    EXPECT_TRUE(renamesAndBack(folder)) << "the failed start still holds the folder";
    EXPECT_EQ(GetFileAttributesW(ScratchFolder::wide(record())), INVALID_FILE_ATTRIBUTES) << "the probe ran";
}

// A current folder set on the launcher is the started process's, with
// handles given or not; the caller's own stays as it was.
TEST_F(ExecFileTest, TheCurrentFolderSetIsTheStartedProgramsOwn) {
    const std::u16string folder = scratch_ / u"Start Ordner";
    ASSERT_TRUE(CreateDirectoryW(ScratchFolder::wide(folder), nullptr));
    UniqueHandle held = holdFolder(folder, false);
    wchar_t own[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, own);
    TExecFile exec;
    exec.SetCommandLine(quotedProbe());
    exec.SetCurrentFolder(folder + u"\\");
    exec.SetWait(true);
    exec.SetWaitStyle(TWaitStyle::wSuspend);
    for (const bool holding : {false, true}) {
        SCOPED_TRACE(holding);
        DeleteFileW(ScratchFolder::wide(record()));
        const HANDLE handles[] = {held.get()};
        ASSERT_TRUE(holding ? exec.ExecuteHolding(handles) : exec.Execute());
        EXPECT_EQ(field(readRecord(record()), "working folder"), utf16ToUtf8(folder));
    }
    wchar_t after[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, after);
    EXPECT_EQ(std::wstring(after), std::wstring(own));
}

TEST_F(ExecFileTest, TerminateOnAFreshComponentFails) {
    TExecFile exec;
    EXPECT_FALSE(exec.Terminate());
    EXPECT_FALSE(exec.IsWaiting());
    EXPECT_TRUE(exec.StopWaiting());
    EXPECT_EQ(exec.ErrorCode(), 0);
}

// A document type of the test's own, opened by the probe.
class Association {
public:
    Association(const wchar_t* extension, const std::u16string& program) : extension_(extension) {
        const std::wstring type = L"SfxTest.Probe";
        setValue(extension_, type);
        setValue(type + L"\\shell\\open\\command", L"\"" + std::wstring(WidePath(program)) + L"\" \"%1\"");
    }
    ~Association() {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, extension_.c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"SfxTest.Probe");
    }
    Association(const Association&) = delete;
    Association& operator=(const Association&) = delete;

private:
    static void setValue(const std::wstring& key, const std::wstring& value) {
        HKEY opened = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(opened);
    }
    std::wstring extension_;
};

void writeFile(const std::u16string& path) {
    std::ofstream(std::filesystem::path(std::u16string_view(path))) << "no program\n";
}

TEST_F(ExecFileTest, AssociatedProgramStartsADocument) {
    const Association association(L".sfxprobedoc", kProbe);
    const std::u16string document = scratch_ / u"brief.sfxprobedoc";
    writeFile(document);
    TExecFile exec;
    int failures = 0;
    exec.SetOnFail([&](TExecFile&) { ++failures; });
    exec.SetCommandLine(document);
    exec.SetParameters(u"/x");
    exec.SetWait(true);
    exec.SetAssociate(true);
    ASSERT_TRUE(exec.Execute());
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(exec.AssociatedProgram().empty());
    const Record got = readRecord(record());
    EXPECT_EQ(field(got, "command line"), utf16ToUtf8(u"\"" + exec.AssociatedProgram() + u"\" " + document + u" /x"));

    // Without Associate the document is not started at all.
    TExecFile plain;
    plain.SetCommandLine(document);
    EXPECT_FALSE(plain.Execute());
}

TEST_F(ExecFileTest, FailedAssociationLookupEndsTheTry) {
    const std::u16string document = scratch_ / u"brief.sfxunbekannt";
    writeFile(document);
    TExecFile exec;
    int failures = 0;
    exec.SetOnFail([&](TExecFile&) { ++failures; });
    exec.SetCommandLine(document);
    exec.SetAssociate(true);
    EXPECT_FALSE(exec.Execute());
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(exec.AssociatedProgram().empty());
    EXPECT_FALSE(exec.Terminate()) << "nothing was started";
}

}  // namespace
}  // namespace sfx
