#include "packed_run.h"

#include <cctype>
#include <thread>

namespace sfx::gui {

std::wstring missingArchiveText(const std::wstring& zipPath) {
    return L"Das im Setup-Paket normalerweise enthaltene ZIP-Archiv ist nicht vorhanden.\nDie Datei " + zipPath +
           L" fehlt.\nEventuell treibt hier ein übereifriger Virenkiller sein Unwesen (bitte deaktivieren), "
           L"oder die herunter geladene Installationsdatei ist defekt.";
}

// Without the build macro the result is empty, which usePackage tests for before it copies.
std::wstring packagesFolder() {
#ifdef SFX_GUI_PACKAGES_DIR
    return buildPath(SFX_GUI_PACKAGES_DIR) + L"\\";
#else
    return {};
#endif
}

// Only the last recorded status counts: a run whose label changed again after the final text gives
// false, as does one with no status at all.
bool RunRecord::reachedFinalStatus() const {
    return !statuses.empty() && statuses.back() == kFinalStatus;
}

RunRecord watchRun(const ui::Process& p, const StatusHook& onStatus) {
    RunRecord record;
    HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    HWND status = ui::child(main, kIdStatus);
    // One deadline spans the whole run, time spent on boxes included.
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    while (p.running()) {
        if (std::chrono::steady_clock::now() > deadline) throw ui::UiError("the run does not end");
        // Boxes come before the label in each round, and the continue below looks for a further
        // box before the label is read again.
        if (auto box = ui::findMessageBox(p.id())) {
            // Let the box finish its set-up before it is read and answered.
            std::this_thread::sleep_for(100ms);
            if (!IsWindow(box->window)) continue;
            record.boxes.push_back(ui::readMessageBox(box->window));
            // The box's loop serves the main window too, so the bar answers.
            std::optional<ui::BarState> bar;
            try {
                bar = ui::progressBar(ui::child(main, kIdBar));
            } catch (const ui::UiError&) {
            }
            // Pushed even when the bar could not be read, so that barAtBox[i] always belongs to
            // boxes[i].
            record.barAtBox.push_back(bar);
            ui::dismissBox(p, box->window, IDOK, kBoxTimeout);
            continue;
        }
        // The label can vanish before the process ends; the exit code is then awaited below.
        if (!IsWindow(status)) break;
        const std::wstring text = ui::storedText(status);
        // A label destroyed while it was read gives an empty text that it never showed.
        if (!IsWindow(status)) break;
        // Only neighbouring repeats fold: "a", "a", "", "a" is kept as "a", "", "a".
        if (record.statuses.empty() || record.statuses.back() != text) {
            record.statuses.push_back(text);
            // Runs inside the polling loop, so a slow hook makes it likelier that a short-lived
            // status is missed.
            if (onStatus) onStatus(main, text);
            if (text == kFinalStatus) {
                // Asked during the final pause, answered when it ends.
                try {
                    record.finalBar = ui::progressBar(ui::child(main, kIdBar), 4000ms);
                } catch (const ui::UiError&) {
                }
            }
        }
        std::this_thread::sleep_for(2ms);
    }
    record.exitCode = p.exitCode(kExitTimeout);
    return record;
}

std::string describe(const std::vector<ui::MessageBoxInfo>& boxes) {
    std::string text;
    for (const auto& b : boxes) text += "[" + narrow(b.title) + "] " + narrow(b.text) + "\n";
    return text.empty() ? "no boxes" : text;
}

// Reads in blocks of 64 KiB: 150000 bytes arrive as 65536, 65536 and 18928. Sharing for writing
// lets it open a file that another process still holds open to write.
std::string readBytes(const std::wstring& path) {
    ui::Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw ui::UiError("cannot open " + narrow(path));
    std::string bytes;
    char buffer[1 << 16];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    return bytes;
}

void writeBytes(const std::wstring& path, const std::string& bytes) {
    ui::Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw ui::UiError("cannot write " + narrow(path));
}

namespace {
// `relative` is empty or ends with a backslash, so names can be appended directly; a file x in
// folder a gets the key "a\x".
void collect(const std::wstring& root, const std::wstring& relative, std::map<std::wstring, std::string>& tree) {
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((root + relative + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        // Following these two entries would make the recursion go round in the same folders.
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The entry of its own makes an empty folder count in a comparison.
            tree[relative + name + L"\\"] = {};
            collect(root, relative + name + L"\\", tree);
        } else {
            tree[relative + name] = readBytes(root + relative + name);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}
}  // namespace

std::map<std::wstring, std::string> treeOf(const std::wstring& root) {
    std::map<std::wstring, std::string> tree;
    collect(root.empty() || root.back() == L'\\' ? root : root + L"\\", L"", tree);
    return tree;
}

namespace {

std::wstring smallDrive(std::string& why) {
#if defined(SFX_SMALL_DRIVE_LETTER) && defined(SFX_SMALL_DRIVE_NOTE)
    std::string note;
    try {
        note = readBytes(buildPath(SFX_SMALL_DRIVE_NOTE));
    } catch (const ui::UiError&) {
        why = "no small drive: the ctest fixture small_drive mounts one";
        return {};
    }
    while (!note.empty() && (note.back() == '\n' || note.back() == '\r')) note.pop_back();
    std::wstring drive;
    // Only the backslash is added here, so the macro has to bring the colon: "x:" becomes "X:\".
    for (const char* c = SFX_SMALL_DRIVE_LETTER; *c != '\0'; ++c) drive += static_cast<wchar_t>(std::toupper(*c));
    drive += L"\\";
    if (note != "mounted") {
        // Any note other than "mounted" is itself the reason handed to the caller.
        why = note;
        return {};
    }
    if (GetFileAttributesW(drive.c_str()) == INVALID_FILE_ATTRIBUTES) {
        why = "the small drive " + narrow(drive) + " is not there";
        return {};
    }
    return drive;
#else
    why = "this build has no small drive";
    return {};
#endif
}

}  // namespace

// Trims blanks, line ends and full stops from the end, so "Denied.\r\n" becomes "Denied"; a code
// without a system text gives an empty string.
std::wstring systemErrorText(DWORD code) {
    wchar_t text[512] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                  text, 512, nullptr);
    while (length > 0 && (text[length - 1] <= L' ' || text[length - 1] == L'.')) --length;
    return std::wstring(text, length);
}

std::wstring PackedStubTest::folderOnTheSmallDrive(std::string& why) {
    const std::wstring drive = smallDrive(why);
    if (drive.empty()) return {};
    smallDriveFolder_ = drive + L"lauf";
    removeTree(smallDriveFolder_);  // left by a test that was killed
    if (!CreateDirectoryW(smallDriveFolder_.c_str(), nullptr)) {
        why = "cannot make a folder on the small drive, error " + std::to_string(GetLastError());
        // Cleared so that the caller gets an empty path and TearDown has nothing to remove.
        smallDriveFolder_.clear();
    }
    return smallDriveFolder_;
}

void PackedStubTest::TearDown() {
    if (!smallDriveFolder_.empty()) removeTree(smallDriveFolder_);
    StubTest::TearDown();
}

std::map<std::wstring, std::string> unpackedTreeOf(const std::wstring& root) {
    auto tree = treeOf(root);
    // Keys are relative to the root, so files of the same name in subfolders stay in the map.
    tree.erase(L"zezuvovevov_setup.bat");
    tree.erase(L"silent.inf");
    return tree;
}

std::wstring PackedStubTest::usePackage(const std::wstring& package, const std::wstring& exeName) {
    const std::wstring source = packagesFolder() + package + L".exe";
    const std::wstring target = stubFolder() + exeName;
    if (packagesFolder().empty() || !CopyFileW(source.c_str(), target.c_str(), FALSE))
        throw ui::UiError("no packed stub " + narrow(source) + " (the ctest fixture gui_packages makes them)");
    return target;
}

ui::Process PackedStubTest::startExe(const std::wstring& exe, const std::wstring& arguments,
                                     const std::wstring& currentFolder) {
    return ui::Process::start(exe, arguments, currentFolder.empty() ? stubFolder() : currentFolder);
}

std::wstring PackedStubTest::run(const std::wstring& arguments, const std::wstring& target) {
    const auto before = newWorkingFolders();
    ui::Process p = start(arguments);
    ui::ProcessGuard guard(p);
    const RunRecord record = watchRun(p);
    EXPECT_EQ(record.exitCode, 0u);
    EXPECT_TRUE(record.boxes.empty()) << describe(record.boxes);
    EXPECT_TRUE(record.reachedFinalStatus());
    if (!target.empty()) return target;
    std::vector<std::wstring> created;
    for (const auto& name : newWorkingFolders())
        if (!before.count(name)) created.push_back(name);
    EXPECT_EQ(created.size(), 1u);
    return created.size() == 1 ? defaultWorkingRoot() + created.front() + L"\\" : std::wstring();
}

std::wstring PackedStubTest::onlyNewWorkingFolder() {
    const auto created = newWorkingFolders();
    if (created.size() != 1) {
        // Records a failure without ending the test, so the caller goes on with an empty path.
        ADD_FAILURE() << created.size() << " new default working folders, expected one";
        return {};
    }
    return defaultWorkingRoot() + *created.begin() + L"\\";
}

}  // namespace sfx::gui
