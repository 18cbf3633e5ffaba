// What every GUI test of the stub shares: a private copy of the stub in a
// folder of its own (so that files next to it, and whatever it writes
// there, belong to one test only), the watch on the default working
// folders, and the texts and controls the user sees.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui_driver.h"

namespace sfx::gui {

using namespace std::chrono_literals;
using ui::narrow;

// The first start in a fresh Wine prefix is slow; later ones are not.
inline constexpr auto kFirstWindowTimeout = 30s;
inline constexpr auto kBoxTimeout = 15s;
inline constexpr auto kExitTimeout = 15s;
inline constexpr auto kRunTimeout = 60s;

inline constexpr wchar_t kMainClass[] = L"TFrmMain";
inline constexpr wchar_t kInitialCaption[] = L"Horalith.App - Setup";
inline constexpr wchar_t kRunCaption[] = L"Horalith.App 26.12.56 - Installation";
inline constexpr wchar_t kInitialStatus[] = L"Paket kopieren...";
inline constexpr wchar_t kMutexName[] = L"ZezuvoveVovSetup";
inline constexpr int kIdEditPath = 100;
inline constexpr int kIdStatus = 101;
inline constexpr int kIdBar = 102;
inline constexpr int kIdLabel3 = 103;

inline ui::WindowQuery mainWindow() { return ui::WindowQuery{kMainClass, std::nullopt, true}; }

// A path of the build (a Unix one under Wine) as Windows sees it.
std::wstring buildPath(const char* path);

// The stub under test as a Windows path; empty when this build has none.
std::wstring builtStubPath();

// Recursively deletes a folder; used for clean-up only, so it never throws.
void removeTree(const std::wstring& folder);

// The user's temporary folder, long form, with a trailing backslash.
std::wstring tempFolder();

// The folder of the default working folders: %TEMP%\__Horalith.App-Setup\.
std::wstring defaultWorkingRoot();

// Names of the files and folders in a folder.
std::set<std::wstring> filesIn(const std::wstring& folder);

// The GUID folders that exist now in the default working root.
std::set<std::wstring> workingFolders();

// Holds the stub's single-instance mutex from the test process, as a first
// run would.
class MutexHolder {
public:
    MutexHolder();
    ~MutexHolder();
    MutexHolder(const MutexHolder&) = delete;
    MutexHolder& operator=(const MutexHolder&) = delete;

private:
    HANDLE mutex_;
};

// One stub copy per test in a fresh folder under %TEMP%; the folder, and
// every default working folder that appears during the test, go at the end.
class StubTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ui::Process start(const std::wstring& arguments = {});
    // Puts the GUI tests' package (made by Python's zipfile) into the copy.
    void embedPackage();
    // Answers boxes with OK and asks the main window to close, until the
    // process ends; returns its exit code. A close request does not cut a
    // run short, so whatever the run does, it does to its end.
    DWORD endRun(const ui::Process& p);

    const std::wstring& stubFolder() const { return folder_; }
    const std::wstring& stubPath() const { return stub_; }
    std::set<std::wstring> newWorkingFolders() const;

private:
    std::wstring folder_;
    std::wstring stub_;
    std::set<std::wstring> foldersBefore_;
};

}  // namespace sfx::gui
