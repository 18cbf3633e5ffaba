// The hand-off to inner setups that nobody here wrote, made at test time
// by tests/gui/make-packages: an NSIS setup (makensis) with a folder page,
// and a Windows Installer package (wixl) with Wine's own msiexec.exe as
// the inner setup. Each runs through the whole installer, and what it
// installed shows whether it got its parameters as it reads them.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "packed_run.h"
#include "stand_in.h"
#include "stub_fixture.h"

namespace sfx::gui {
namespace {

constexpr auto kInnerSetupTimeout = 30s;
const std::wstring kNsisCaption = L"Horalith Probe Setup";
const std::wstring kNsisDefaultFolder = L"C:\\Horalith Probe Standard";

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool waitForFile(const std::wstring& path) {
    const auto deadline = std::chrono::steady_clock::now() + kInnerSetupTimeout;
    while (!exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(50);
    }
    return true;
}

// The lines of a UTF-16 text without a byte-order mark, CR LF removed.
std::vector<std::wstring> utf16Lines(const std::string& bytes) {
    std::wstring text(bytes.size() / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    if (!text.empty() && text.front() == L'\xfeff') text.erase(0, 1);
    std::vector<std::wstring> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(L"\r\n", at);
        if (end == std::wstring::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

BOOL CALLBACK keepSetupWindow(HWND window, LPARAM found) {
    const std::wstring caption = ui::storedText(window);
    if (!IsWindowVisible(window) || ui::className(window) != ui::kDialogClass || caption.rfind(kNsisCaption, 0) != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A visible top-level window of the NSIS setup: its caption names the
// product and the page ("Horalith Probe Setup: Installation Folder").
HWND setupWindow() {
    HWND found = nullptr;
    EnumWindows(keepSetupWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring systemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

// Runs a program of the system to its end; its exit code.
DWORD runToEnd(const std::wstring& exe, const std::wstring& arguments) {
    const ui::Process p = ui::Process::start(exe, arguments);
    const ui::ProcessGuard guard(p);
    return p.exitCode(kInnerSetupTimeout);
}

// Folders outside the test's own that the inner setups install into.
class InstalledFolders {
public:
    explicit InstalledFolders(std::vector<std::wstring> folders) : folders_(std::move(folders)) { clear(); }
    ~InstalledFolders() { clear(); }
    InstalledFolders(const InstalledFolders&) = delete;
    InstalledFolders& operator=(const InstalledFolders&) = delete;

    void clear() const {
        for (const auto& folder : folders_) removeTree(folder);
    }

private:
    std::vector<std::wstring> folders_;
};

class RealInnerSetupRun : public PackedStubTest {
protected:
    // Why make-packages could not make the packed stub of a real inner
    // setup (a tool missing); empty when it is there.
    std::string missing(const std::wstring& package) {
        const std::wstring note = packagesFolder() + package + L".missing";
        return exists(note) ? "no " + narrow(package) + ": " + readBytes(note) : std::string();
    }
};

// NSIS setups take their folder from a last "/D=" read raw to the end of
// the line: given in quotes to the installer, as the shell needs it with
// blanks, it still arrives unquoted, and the setup installs there, not
// into its default folder.
TEST_F(RealInnerSetupRun, NsisSetupInstallsSilentlyIntoTheFolderOfItsSwitch) {
    if (const std::string why = missing(L"nsis-setup"); !why.empty()) GTEST_SKIP() << why;
    usePackage(L"nsis-setup");
    const struct {
        std::wstring arguments;
        std::wstring folder;
    } cases[] = {
        {L"/S \"/D=C:\\Ziel mit Leerzeichen\"", L"C:\\Ziel mit Leerzeichen"},
        {L"/S /D=C:\\Ziel", L"C:\\Ziel"},
    };
    const InstalledFolders installed({kNsisDefaultFolder, cases[0].folder, cases[1].folder});
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.arguments));
        const std::wstring folder = run(c.arguments);
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(waitForFile(c.folder + L"\\bericht.txt")) << "nothing installed into " << narrow(c.folder)
                                                             << (exists(kNsisDefaultFolder) ? ", the default folder instead" : "");
        ui::waitUntilNoneRuns(L"marvix.exe", kInnerSetupTimeout);
        EXPECT_EQ(readBytes(c.folder + L"\\produkt.txt"), "Horalith.App\r\n");
        EXPECT_FALSE(exists(kNsisDefaultFolder));
        // What it was given: "/S", and the folder (which it cuts off its command line).
        const auto report = utf16Lines(readBytes(c.folder + L"\\bericht.txt"));
        ASSERT_EQ(report.size(), 2u);
        EXPECT_EQ(report[0], L"\"" + folder + L"marvix.exe\" /S");
        EXPECT_EQ(report[1], c.folder);
        installed.clear();
    }
}

// Started without parameters, the setup shows its own window once ours has
// closed; installed from there, it had nothing on its command line.
TEST_F(RealInnerSetupRun, NsisSetupWithoutParametersShowsItsWindowAfterOursHasClosed) {
    if (const std::string why = missing(L"nsis-setup"); !why.empty()) GTEST_SKIP() << why;
    usePackage(L"nsis-setup");
    const InstalledFolders installed({kNsisDefaultFolder});
    ui::Process p = start();
    ui::ProcessGuard guard(p);
    const HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    HWND setup = nullptr;
    bool oursStillOpen = false;
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    while (!setup && std::chrono::steady_clock::now() < deadline) {
        const bool ours = IsWindow(main) && IsWindowVisible(main);
        setup = setupWindow();
        oursStillOpen = setup && ours;
        if (!setup) Sleep(10);
    }
    ASSERT_NE(setup, nullptr) << "the setup's window did not appear";
    EXPECT_FALSE(oursStillOpen) << "the setup's window appeared while ours was open";
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);

    DWORD setupId = 0;
    GetWindowThreadProcessId(setup, &setupId);
    const ui::Process inner = ui::Process::attach(setupId);
    const ui::ProcessGuard innerGuard(inner);
    const std::wstring folder = onlyNewWorkingFolder();
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    ASSERT_TRUE(QueryFullProcessImageNameW(inner.handle(), 0, image, &size));
    EXPECT_EQ(CompareStringOrdinal(image, -1, (folder + L"marvix.exe").c_str(), -1, TRUE), CSTR_EQUAL) << narrow(image);

    // Its folder page's "Install"; the setup closes by itself when done.
    ui::pressButton(setup, IDOK);
    EXPECT_EQ(inner.exitCode(kInnerSetupTimeout), 0u);
    const auto report = utf16Lines(readBytes(kNsisDefaultFolder + L"\\bericht.txt"));
    ASSERT_EQ(report.size(), 2u);
    std::wstring commandLine = report[0];
    while (!commandLine.empty() && commandLine.back() == L' ') commandLine.pop_back();
    EXPECT_EQ(commandLine, L"\"" + folder + L"marvix.exe\"");
    EXPECT_EQ(report[1], kNsisDefaultFolder);
}

// Wine's msiexec.exe as the inner setup: the property with a blank arrives
// whole (in quotes), the one with letters beyond ASCII and "%" exactly, and
// the package is found beside it by its relative name.
TEST_F(RealInnerSetupRun, WindowsInstallerPackageGetsItsPropertiesWhole) {
    if (const std::string why = missing(L"msi-setup"); !why.empty()) GTEST_SKIP() << why;
    usePackage(L"msi-setup");
    const std::wstring target = L"C:\\Msi Ziel";
    const std::wstring key = L"Software\\HoralithProbe";
    const std::wstring package = packagesFolder() + L"msi-setup\\app.msi";
    const auto uninstall = [&] {
        runToEnd(systemProgram(L"msiexec.exe"), L"/x \"" + package + L"\" /qn");
        RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    };
    uninstall();
    const InstalledFolders installed({target});
    struct Uninstall {
        const decltype(uninstall)& run;
        ~Uninstall() { run(); }
    } atTheEnd{uninstall};

    const std::wstring marker = L"Grüße%PATH%";
    const std::wstring folder = run(L"/i app.msi /qn \"INSTALLDIR=" + target + L"\" MARKER=" + marker);
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(waitForFile(target + L"\\produkt.txt")) << "nothing installed into " << narrow(target);
    ui::waitUntilNoneRuns(L"marvix.exe", kInnerSetupTimeout);
    EXPECT_EQ(readBytes(target + L"\\produkt.txt"), "Horalith.App\r\n");

    // Exported as UTF-16: "reg query" would print it in the console's code page.
    const std::wstring exported = stubFolder() + L"marker.reg";
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_EQ(runToEnd(std::wstring(windows) + L"\\regedit.exe",
                       L"/E \"" + exported + L"\" \"HKEY_CURRENT_USER\\" + key + L"\""),
              0u);
    const auto lines = utf16Lines(readBytes(exported));
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"\"Marker\"=\"" + marker + L"\""), lines.end())
        << narrow(lines.empty() ? L"(no export)" : lines.back());
}

}  // namespace
}  // namespace sfx::gui
