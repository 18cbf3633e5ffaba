/*
 * Gives each GUI test a copied executable in a folder of its own and clears up afterwards. SetUp
 * notes which entries the default working root holds before anything is started; newWorkingFolders
 * compares against that note, and TearDown deletes the entries missing from it. embedPackage
 * rewrites the copy on disk, so it belongs before start, while the file is not yet in use. endRun
 * then steers the started process to its exit by polling.
 */
#include "stub_fixture.h"

#include "stand_in.h"

#include <algorithm>
#include <vector>

namespace sfx::gui {
namespace {

// With length -1 the count includes the terminating zero: "abc" gives n = 4 and a string of 3, and
// the second call writes the zero over the string's own terminator. A failed conversion gives n =
// 0 and an empty string.
std::wstring widen(const char* text) {
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    return out;
}

std::wstring withBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// A folder that is missing or cannot be read looks the same as an empty one; workingFolders relies
// on this before the root exists.
std::vector<WIN32_FIND_DATAW> list(const std::wstring& folder) {
    std::vector<WIN32_FIND_DATAW> entries;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((withBackslash(folder) + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") entries.push_back(data);
    } while (FindNextFileW(find, &data));
    // Closed before the caller sees the entries, because removeTree goes on to delete the folder
    // and an open search would hold it.
    FindClose(find);
    return entries;
}

}  // namespace

std::wstring buildPath(const char* path) {
    std::wstring wide = widen(path);
    // The build runs on the Unix side; Wine shows its root as drive Z:.
    if (!wide.empty() && wide.front() == L'/') {
        // "/b/s.exe" becomes "Z:\b\s.exe"; a path without a leading slash keeps its slashes.
        std::replace(wide.begin(), wide.end(), L'/', L'\\');
        wide = L"Z:" + wide;
    }
    return wide;
}

std::wstring builtStubPath() {
#ifdef SFX_STUB_EXE
    return buildPath(SFX_STUB_EXE);
#else
    return {};
#endif
}

void removeTree(const std::wstring& folder) {
    for (const auto& e : list(folder)) {
        std::wstring path = withBackslash(folder) + e.cFileName;
        if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            removeTree(path);
        } else {
            // DeleteFileW refuses a read-only file, so the attribute is cleared first.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    }
    RemoveDirectoryW(folder.c_str());
}

std::wstring tempFolder() {
    wchar_t shortPath[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, shortPath);
    wchar_t longPath[32768] = {};
    // The result is 0 on failure and the needed size when the buffer is too small; either way the
    // short form is used.
    DWORD n = GetLongPathNameW(shortPath, longPath, 32768);
    return withBackslash(n > 0 && n < 32768 ? longPath : shortPath);
}

std::wstring defaultWorkingRoot() { return tempFolder() + L"__Horalith.App-Setup\\"; }

std::set<std::wstring> filesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    for (const auto& e : list(folder)) names.insert(e.cFileName);
    return names;
}

std::set<std::wstring> workingFolders() { return filesIn(defaultWorkingRoot()); }

MutexHolder::MutexHolder() : mutex_(CreateMutexW(nullptr, FALSE, kMutexName)) {
    // Read at once, before another call can replace it: an existing mutex still yields a valid
    // handle, and only this code tells the two cases apart.
    DWORD error = GetLastError();
    if (!mutex_) throw ui::UiError("cannot create the setup mutex");
    if (error == ERROR_ALREADY_EXISTS) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here.
        CloseHandle(mutex_);
        throw ui::UiError("another process holds the setup mutex already");
    }
}

MutexHolder::~MutexHolder() { CloseHandle(mutex_); }

void StubTest::SetUp() {
    std::wstring built = builtStubPath();
    if (built.empty() || GetFileAttributesW(built.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no stub in this build";

    foldersBefore_ = workingFolders();
    folder_ = tempFolder() + L"sfx-gui-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(GetTickCount64()) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr)) << "error " << GetLastError();
    stub_ = folder_ + L"sfxstub.exe";
    ASSERT_TRUE(CopyFileW(built.c_str(), stub_.c_str(), TRUE)) << "error " << GetLastError();
}

void StubTest::TearDown() {
    // The task-ending commands a stub starts at its window's creation may
    // outlive it; the next test's "marvix.exe" must not meet them.
    ui::waitUntilNoneRuns(L"taskkill.exe", 60s);
    // After a skipped SetUp the name is empty, and removeTree would turn it into the pattern "*"
    // and delete the contents of the current directory.
    if (!folder_.empty()) removeTree(folder_);
    std::wstring root = defaultWorkingRoot();
    for (const auto& name : newWorkingFolders()) removeTree(root + name);
    if (list(root).empty()) RemoveDirectoryW(root.c_str());
}

ui::Process StubTest::start(const std::wstring& arguments) {
    return ui::Process::start(stub_, arguments, folder_);
}

DWORD StubTest::endRun(const ui::Process& p) {
    auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    // The first close request is due immediately, later ones a second apart; a window not yet
    // created is simply looked for again. An open box is answered first.
    auto nextClose = std::chrono::steady_clock::now();
    while (p.running()) {
        auto now = std::chrono::steady_clock::now();
        if (now > deadline) throw ui::UiError("the stub does not end");
        if (auto box = ui::findMessageBox(p.id())) {
            // Let the box finish its set-up before it is answered.
            p.waitForExit(100ms);
            // The box may have closed during the short wait.
            if (IsWindow(box->window)) ui::pressButton(box->window, IDOK);
        } else if (now >= nextClose) {
            if (auto main = ui::findWindow(p.id(), mainWindow())) ui::closeWindow(*main);
            nextClose = now + 1s;
        }
        p.waitForExit(50ms);
    }
    return p.exitCode(0ms);
}

namespace {
std::vector<char> readAll(const std::wstring& path) {
    ui::Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw ui::UiError("cannot open a package file");
    LARGE_INTEGER size{};
    GetFileSizeEx(file.get(), &size);
    std::vector<char> data(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    // One call must deliver the whole file. A size beyond 32 bits is cut by the cast, and the
    // count then differs from data.size().
    if (!ReadFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &read, nullptr) ||
        read != data.size())
        throw ui::UiError("cannot read a package file");
    return data;
}
}  // namespace

void StubTest::embedPackage() {
    const std::wstring dir = buildPath(SFX_GUI_PACKAGE_DIR) + L"\\";
    std::vector<char> header = readAll(dir + L"sfxrec.bin");
    std::vector<char> data = readAll(dir + L"sfxdata.bin");
    const WORD german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    HANDLE update = BeginUpdateResourceW(stub_.c_str(), FALSE);
    ASSERT_NE(update, nullptr) << "error " << GetLastError();
    bool ok = UpdateResourceW(update, RT_RCDATA, L"SFXREC", german, header.data(),
                              static_cast<DWORD>(header.size())) &&
              UpdateResourceW(update, RT_RCDATA, L"SFXDATA", german, data.data(),
                              static_cast<DWORD>(data.size()));
    DWORD error = GetLastError();
    // EndUpdateResourceW stands first so that it runs even when ok is false: TRUE then discards
    // the queued changes, and the update handle is released either way.
    ASSERT_TRUE(EndUpdateResourceW(update, ok ? FALSE : TRUE) && ok) << "error " << error;
}

std::set<std::wstring> StubTest::newWorkingFolders() const {
    std::set<std::wstring> added;
    for (const auto& name : workingFolders())
        if (!foldersBefore_.count(name)) added.insert(name);
    return added;
}

}  // namespace sfx::gui
