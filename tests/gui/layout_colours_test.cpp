// The window's bands and colours, read back from the screen. The same test
// runs at 96 dpi and, in a Wine prefix set to a higher DPI, with SFX_GUI_DPI
// telling it which DPI to expect.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "stub_fixture.h"

namespace sfx::gui {
namespace {

constexpr ui::Rgb kWindow{1, 119, 215};
constexpr ui::Rgb kBarBackground{245, 246, 247};
constexpr ui::Rgb kBarBorder{226, 227, 228};
constexpr ui::Rgb kBarFill{0, 230, 255};

int expectedDpi() {
    const char* dpi = std::getenv("SFX_GUI_DPI");
    return dpi && *dpi ? std::atoi(dpi) : 96;
}

// The layout at 96 dpi, scaled; rounding may move a band edge by a pixel,
// so the checks keep clear of the edges.
struct Layout {
    double scale;
    int at(int px96) const { return static_cast<int>(std::lround(px96 * scale)); }
    int width() const { return at(368); }
    int height() const { return at(232); }
    int statusTop() const { return at(181); }
    int bandTop() const { return at(194); }
    int barTop() const { return at(207); }
};

testing::AssertionResult colourIs(const ui::Picture& pic, int x, int y, ui::Rgb expected,
                                  const char* where) {
    ui::Rgb c = pic.at(x, y);
    if (c == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << where << " at (" << x << "," << y << ") is "
                                       << ui::toString(c) << ", expected " << ui::toString(expected);
}

std::wstring artifactPath(int dpi) {
    return buildPath(SFX_BINARY_DIR) + L"\\layout-" + std::to_wstring(dpi) + L"dpi.bmp";
}

using LayoutColours = StubTest;

TEST_F(LayoutColours, BandsAndBarAtTheirScaledPositions) {
    const int dpi = expectedDpi();
    const Layout l{dpi / 96.0};

    // The picture has to be taken before the timer starts the run, about a
    // second after the window's creation. A slow start (the first one in a
    // new prefix, a loaded machine) can use that second up before the fill
    // has painted; the test then starts the stub again rather than judge a
    // window that is already running.
    const int barMid = (l.barTop() + l.height()) / 2;
    std::optional<ui::Picture> taken;
    for (int attempt = 1; attempt <= 3 && !taken; ++attempt) {
        ui::Process p = start();
        ui::ProcessGuard guard(p);
        HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
        HWND bar = ui::child(main, kIdBar);
        // Half full, so that the fill shows and where it starts.
        ui::setProgressPosition(bar, 50);
        // Time to paint (until the fill shows, at most well before the timer
        // fires), then freeze the stub so that its timer cannot start the run
        // while the picture is taken.
        for (int i = 0; i < 14; ++i) {
            Sleep(50);
            ui::Picture early = ui::captureClient(main);
            if (early.width() > l.width() / 4 && early.height() > barMid &&
                early.at(l.width() / 4, barMid) == kBarFill)
                break;
        }
        Sleep(50);
        p.suspend();
        ui::Picture shot = ui::captureClient(main);
        const std::wstring caption = ui::storedText(main);
        p.resume();
        if (caption == kInitialCaption) taken = std::move(shot);
        else std::fprintf(stderr, "[ retried  ] attempt %d: the run began before the picture was taken\n", attempt);
        EXPECT_EQ(endRun(p), 0u);
    }
    ASSERT_TRUE(taken) << "the run began before the picture was taken, three times";
    const ui::Picture& pic = *taken;

    ASSERT_EQ(pic.width(), l.width());
    ASSERT_EQ(pic.height(), l.height());
    const int w = pic.width();
    const int h = pic.height();
    const int m = l.at(2);

    // Logo area: the window colour shows in its corners, around the logo.
    EXPECT_TRUE(colourIs(pic, m, m, kWindow, "logo area top left"));
    EXPECT_TRUE(colourIs(pic, w - 1 - m, m, kWindow, "logo area top right"));
    EXPECT_TRUE(colourIs(pic, m, l.statusTop() - 1 - m, kWindow, "logo area bottom left"));
    EXPECT_TRUE(colourIs(pic, w - 1 - m, l.statusTop() - 1 - m, kWindow, "logo area bottom right"));

    // Status line: the window colour with white text in the middle.
    const int statusMid = (l.statusTop() + l.bandTop()) / 2;
    EXPECT_TRUE(colourIs(pic, m, statusMid, kWindow, "status line, left of the text"));
    bool whiteText = false;
    for (int y = l.statusTop(); y < l.bandTop() && !whiteText; ++y)
        for (int x = w / 4; x < 3 * w / 4 && !whiteText; ++x) {
            ui::Rgb c = pic.at(x, y);
            whiteText = c.r >= 240 && c.g >= 240 && c.b >= 240;
        }
    EXPECT_TRUE(whiteText) << "no white text on the status line";

    // The empty band: nothing but the window colour.
    int wrong = 0;
    for (int y = l.bandTop() + 1; y < l.barTop() - 1; ++y)
        for (int x = 0; x < w; ++x)
            if (!(pic.at(x, y) == kWindow)) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels of the empty band that are not the window colour";

    // The bar: a one-pixel border around it, filled from the left.
    EXPECT_TRUE(colourIs(pic, w / 2, h - 1, kBarBorder, "bar bottom border"));
    EXPECT_TRUE(colourIs(pic, 0, barMid, kBarBorder, "bar left border"));
    EXPECT_TRUE(colourIs(pic, w - 1, barMid, kBarBorder, "bar right border"));
    int top = barMid;
    while (top > 0 && !(pic.at(3 * w / 4, top) == kBarBorder)) --top;
    EXPECT_NEAR(top, l.barTop(), 1) << "top border of the bar";
    EXPECT_TRUE(colourIs(pic, 3 * w / 4, top - 1, kWindow, "above the bar"));
    EXPECT_TRUE(colourIs(pic, 3 * w / 4, barMid, kBarBackground, "bar background"));
    EXPECT_TRUE(colourIs(pic, w / 4, barMid, kBarFill, "bar fill"));
    EXPECT_TRUE(colourIs(pic, l.at(3), barMid, kBarFill, "bar fill at its start"));

    if (HasFailure()) pic.saveBmp(artifactPath(dpi));
}

}  // namespace
}  // namespace sfx::gui
