// The main window as it comes up, and the start of the run as the user
// sees it.
#include "stub_fixture.h"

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

}  // namespace
}  // namespace sfx::gui
