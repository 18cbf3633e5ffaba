// The main window as it comes up, and the start of the run as the user
// sees it.
#include "stub_fixture.h"

#include <string>
#include <vector>

namespace sfx::gui {
namespace {

using MainWindow = StubTest;

TEST_F(MainWindow, ComesUpInItsInitialStateThenShowsTheVersionedCaption) {
    ui::Process p = start();
    ui::ProcessGuard guard(p);
    HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);

    // Read at once: the timer starts the run about a second after creation.
    EXPECT_EQ(ui::windowText(main), kInitialCaption);
    EXPECT_EQ(ui::childText(main, kIdStatus), kInitialStatus);
    EXPECT_EQ(ui::childText(main, kIdLabel3), L"");
    EXPECT_FALSE(IsWindowVisible(ui::child(main, kIdEditPath)));
    EXPECT_EQ(ui::className(ui::child(main, kIdBar)), L"SfxSmoothProgressBar");
    EXPECT_EQ(ui::progressBar(ui::child(main, kIdBar)), (ui::BarState{0, 100, 0}));
    auto windows = ui::topLevelWindows(p.id(), ui::WindowQuery{});
    EXPECT_EQ(windows.size(), 1u) << "more than the main window is shown";

    ui::waitForText(p, main, kRunCaption, 10s);
    EXPECT_EQ(ui::childText(main, kIdLabel3), L"");

    // Whatever this build of the stub carries, it ends with exit code 0.
    EXPECT_EQ(endRun(p), 0u);
}

// Every resource of the image but the version block, as raw bytes.
struct Resource {
    std::wstring type, name;  // "#n" for numbered ones
    WORD language;
    std::vector<char> bytes;
};

std::wstring resourceKey(LPCWSTR key) {
    return IS_INTRESOURCE(key) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(key)) : std::wstring(key);
}

LPCWSTR resourceId(const std::wstring& key) {
    return key[0] == L'#' ? MAKEINTRESOURCEW(std::stoi(key.substr(1))) : key.c_str();
}

BOOL CALLBACK onLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR out) {
    HRSRC info = FindResourceExW(module, type, name, language);
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, info)));
    reinterpret_cast<std::vector<Resource>*>(out)->push_back(
        {resourceKey(type), resourceKey(name), language, std::vector<char>(data, data + SizeofResource(module, info))});
    return TRUE;
}

BOOL CALLBACK onName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR out) {
    return EnumResourceLanguagesW(module, type, name, onLanguage, out);
}

BOOL CALLBACK onType(HMODULE module, LPWSTR type, LONG_PTR out) {
    if (type == RT_VERSION) return TRUE;
    return EnumResourceNamesW(module, type, onName, out);
}

std::vector<Resource> resourcesBesidesTheVersion(HMODULE image) {
    std::vector<Resource> found;
    EnumResourceTypesW(image, onType, reinterpret_cast<LONG_PTR>(&found));
    return found;
}

// Without a version block there is no version text: the product prefix is
// followed directly by " - Installation".
TEST_F(MainWindow, WithoutAVersionBlockTheCaptionHasNoVersion) {
    HMODULE image = LoadLibraryExW(stubPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    const std::vector<Resource> kept = resourcesBesidesTheVersion(image);
    FreeLibrary(image);
    ASSERT_GE(kept.size(), 3u) << "icon, logo and manifest";
    HANDLE update = BeginUpdateResourceW(stubPath().c_str(), TRUE);
    ASSERT_NE(update, nullptr) << "error " << GetLastError();
    bool ok = true;
    for (const Resource& r : kept)
        ok = ok && UpdateResourceW(update, resourceId(r.type), resourceId(r.name), r.language,
                                   const_cast<char*>(r.bytes.data()), static_cast<DWORD>(r.bytes.size()));
    const DWORD error = GetLastError();
    ASSERT_TRUE(EndUpdateResourceW(update, ok ? FALSE : TRUE) && ok) << "error " << error;
    image = LoadLibraryExW(stubPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    const HRSRC version = FindResourceW(image, MAKEINTRESOURCEW(1), RT_VERSION);
    FreeLibrary(image);
    ASSERT_EQ(version, nullptr) << "the version block is still there";

    ui::Process p = start();
    ui::ProcessGuard guard(p);
    HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    ui::waitForText(p, main, L"Horalith.App  - Installation", 10s);
    EXPECT_EQ(endRun(p), 0u);
}

}  // namespace
}  // namespace sfx::gui
