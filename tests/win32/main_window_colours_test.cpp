// The main window follows the system's colours while it runs: a switch of
// high contrast, or new system colours under it, repaint the background,
// the labels, the logo and the bar. Wine cannot switch high contrast on, so
// the window is told it is on in its stead.
#include "app/MainSFX.h"
#include "app/logic/window_colours.h"
#include "app/ui/application.h"
#include "app/ui/high_contrast.h"
#include "printed_row.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

namespace sfx {
namespace {

// The system colours of one palette for one test, the old ones given back afterwards.
class SystemPalette {
public:
    SystemPalette() {
        for (int i = 0; i < 3; ++i) saved_[i] = GetSysColor(kElements[i]);
    }
    ~SystemPalette() { SetSysColors(3, kElements, saved_); }
    SystemPalette(const SystemPalette&) = delete;
    SystemPalette& operator=(const SystemPalette&) = delete;
    bool set(COLORREF window, COLORREF text, COLORREF highlight) {
        const COLORREF colours[3] = {window, text, highlight};
        return SetSysColors(3, kElements, colours) != FALSE;
    }

private:
    static constexpr INT kElements[3] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT};
    COLORREF saved_[3] = {};
};

BOOL CALLBACK TakeMainWindow(HWND window, LPARAM result) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (lstrcmpW(name, kMainWindowClass) != 0) return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

HWND MainWindowOfThisThread() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &TakeMainWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The colours the window hands a label for painting, and what the bar and
// the logo paint, each as a value.
struct Painted {
    COLORREF labelText, labelBackground, barBorder, barEmpty, logoBackground;
};

Painted PaintedBy(HWND main) {
    Painted painted{};
    const HWND label = GetDlgItem(main, kIdLabel1);
    const HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(main, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
    painted.labelText = GetTextColor(dc);
    painted.labelBackground = GetBkColor(dc);
    DeleteDC(dc);
    RECT bar{}, logo{};
    GetClientRect(GetDlgItem(main, kIdProgressBar), &bar);
    GetClientRect(GetDlgItem(main, kIdImage1), &logo);
    const auto barRow = test::PrintedRow(GetDlgItem(main, kIdProgressBar), bar.right, bar.bottom, bar.bottom / 2);
    painted.barBorder = barRow[0];
    painted.barEmpty = barRow[bar.right / 2];
    painted.logoBackground = test::PrintedRow(GetDlgItem(main, kIdImage1), logo.right, logo.bottom, 1)[0];
    return painted;
}

TEST(MainWindowColours, FollowsHighContrastAndTheSystemsColoursWhileItRuns) {
    SystemPalette palette;
    ASSERT_TRUE(palette.set(RGB(12, 34, 56), RGB(200, 180, 20), RGB(140, 10, 210)));
    OverrideHighContrast(false);
    // The window's timer is never let through here: no run starts.
    std::unique_ptr<TFrmMain> form = TFrmMain::Create(GetModuleHandleW(nullptr), {});
    const HWND main = MainWindowOfThisThread();
    ASSERT_NE(main, nullptr);

    struct Step {
        const char* what;
        bool highContrast;
        COLORREF window, text, highlight;
        UINT message;
        Painted expected;
    };
    const COLORREF blue = RGB(1, 119, 215), white = RGB(255, 255, 255);
    const Step steps[] = {
        {"its own colours", false, RGB(12, 34, 56), RGB(200, 180, 20), RGB(140, 10, 210), 0,
         {white, blue, RGB(226, 227, 228), RGB(245, 246, 247), blue}},
        {"high contrast switched on", true, RGB(12, 34, 56), RGB(200, 180, 20), RGB(140, 10, 210), WM_SETTINGCHANGE,
         {RGB(200, 180, 20), RGB(12, 34, 56), RGB(200, 180, 20), RGB(12, 34, 56), RGB(12, 34, 56)}},
        {"new system colours under high contrast", true, RGB(250, 250, 240), RGB(5, 6, 7), RGB(0, 90, 0),
         WM_SYSCOLORCHANGE, {RGB(5, 6, 7), RGB(250, 250, 240), RGB(5, 6, 7), RGB(250, 250, 240), RGB(250, 250, 240)}},
        {"high contrast switched off", false, RGB(250, 250, 240), RGB(5, 6, 7), RGB(0, 90, 0), WM_SETTINGCHANGE,
         {white, blue, RGB(226, 227, 228), RGB(245, 246, 247), blue}},
    };
    for (const Step& step : steps) {
        OverrideHighContrast(step.highContrast);
        ASSERT_TRUE(palette.set(step.window, step.text, step.highlight));
        if (step.message != 0) SendMessageW(main, step.message, step.message == WM_SETTINGCHANGE ? SPI_SETHIGHCONTRAST : 0, 0);
        const Painted painted = PaintedBy(main);
        EXPECT_EQ(painted.labelText, step.expected.labelText) << step.what;
        EXPECT_EQ(painted.labelBackground, step.expected.labelBackground) << step.what;
        EXPECT_EQ(painted.barBorder, step.expected.barBorder) << step.what;
        EXPECT_EQ(painted.barEmpty, step.expected.barEmpty) << step.what;
        EXPECT_EQ(painted.logoBackground, step.expected.logoBackground) << step.what;
    }

    form.reset();
    OverrideHighContrast(std::nullopt);
    // The window's end asked the application to end; that is not this test's to keep.
    MSG quit{};
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace
}  // namespace sfx
