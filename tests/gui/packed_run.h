// Whole runs of stubs packed by the native packer (tests/gui/make-packages):
// a copy of one packed stub per test, and a record of what the user sees
// while it runs: the status line, the boxes, the bar during the final pause.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stub_fixture.h"

namespace sfx::gui {

inline const std::wstring kFinalStatus = L"Entpacken beendet. Starte Setup...";
inline const std::wstring kSideArchive = L"dodururuvurov-zezuvovevov_team.zip";
inline const std::wstring kInvalidArchiveText =
    L"Das im Setup-Paket enthaltene ZIP-Archiv ist ungültig.\nEventuell treibt hier ein übereifriger "
    L"Virenkiller sein Unwesen (bitte deaktivieren), oder die herunter geladene Installationsdatei ist "
    L"defekt.";
std::wstring missingArchiveText(const std::wstring& zipPath);

// The folder make-packages wrote, with a trailing backslash.
std::wstring packagesFolder();

struct RunRecord {
    DWORD exitCode = 0;
    std::vector<std::wstring> statuses;  // as seen, repeats folded
    std::vector<ui::MessageBoxInfo> boxes;
    std::vector<std::optional<ui::BarState>> barAtBox;  // the bar as each box found it
    std::optional<ui::BarState> finalBar;  // asked during the final pause

    bool reachedFinalStatus() const;
};

// Called with the main window and each new status text the watch sees.
using StatusHook = std::function<void(HWND main, const std::wstring& status)>;

// Watches a run until the process ends, answering every box with OK. The
// labels are read without waiting on the stub, so that short-lived entry
// names are seen too (most of them: the poll may miss one).
RunRecord watchRun(const ui::Process& p, const StatusHook& onStatus = {});

// Each box's title and text, one line each, for failure messages.
std::string describe(const std::vector<ui::MessageBoxInfo>& boxes);

std::string readBytes(const std::wstring& path);
void writeBytes(const std::wstring& path, const std::string& bytes);

// Relative paths of every file and folder below `root` (folders end with
// "\"), each with its content; equal trees have equal maps.
std::map<std::wstring, std::string> treeOf(const std::wstring& root);
// treeOf without the setup script and the silent marker, which a finished
// run leaves at the root next to what it unpacked.
std::map<std::wstring, std::string> unpackedTreeOf(const std::wstring& root);

// The system's text for an error code as the stub shows it, without the
// closing full stop.
std::wstring systemErrorText(DWORD code);

class PackedStubTest : public StubTest {
protected:
    // Puts the packed stub `package` (a make-packages name without ".exe")
    // into the test's folder under `exeName`; returns its path.
    std::wstring usePackage(const std::wstring& package, const std::wstring& exeName = L"sfxstub.exe");
    // Started in `currentFolder`, by default the test's folder.
    ui::Process startExe(const std::wstring& exe, const std::wstring& arguments = {},
                         const std::wstring& currentFolder = {});
    // A whole run that ends by itself, with no box and the final status;
    // returns the one default working folder it made, or `target` when given.
    std::wstring run(const std::wstring& arguments, const std::wstring& target = {});
    // The one default working folder this test's runs created, with a
    // trailing backslash; fails the test when there is not exactly one.
    std::wstring onlyNewWorkingFolder();
    // An empty folder on the drive of 1 MiB that the ctest fixture
    // small_drive mounts for the disk-full runs, without a trailing
    // backslash; it goes when the test ends. Empty when there is no such
    // drive, and then `why` says why not.
    std::wstring folderOnTheSmallDrive(std::string& why);

    void TearDown() override;

private:
    std::wstring smallDriveFolder_;
};

}  // namespace sfx::gui
