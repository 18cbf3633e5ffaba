// The application object's message processing: pending messages are
// handled, and a quit request only marks the application as terminated.
#include "app/ui/application.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace sfx {
namespace {

int dispatched = 0;

LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) ++dispatched;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(TApplication, ProcessMessagesHandlesWhatWaitsAndTakesAQuitAsTermination) {
    TApplication application;
    application.Initialize();
    EXPECT_EQ(application.Title(), u"win32_tests");  // up to the dot; the first letter keeps its case

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &countingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SfxApplicationTestWindow";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    PostMessageW(window, WM_APP, 0, 0);
    PostMessageW(window, WM_APP, 0, 0);
    application.ProcessMessages();
    EXPECT_EQ(dispatched, 2);
    EXPECT_FALSE(application.Terminated());

    application.Terminate();
    PostMessageW(window, WM_APP, 0, 0);
    application.ProcessMessages();
    EXPECT_TRUE(application.Terminated());
    EXPECT_EQ(dispatched, 3);  // messages after the quit request are still handled
    EXPECT_TRUE(IsWindow(window));

    application.Run();  // returns at once: already terminated
    DestroyWindow(window);
}

}  // namespace
}  // namespace sfx
