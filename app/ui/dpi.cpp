/*
 * Measures a window's DPI and outer size with the per-monitor functions of user32 where they are
 * present, and otherwise with the older calls. Each function pointer is looked up once, at the
 * first call, and kept in a static.
 */
#include "app/ui/dpi.h"

#include "system/optional_function.h"

namespace sfx {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// user32 is loaded with the process, so looking into it loads nothing new.
template <typename Fn>
Fn user32Function(const char* name) {
    return OptionalFunction<Fn>(GetModuleHandleW(L"user32.dll"), name);
}

}  // namespace

UINT WindowDpi(HWND window) {
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        // Zero means the handle was not valid; the screen's value then serves instead.
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustForDpi = user32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    // With the client corner at 0,0 the frame grows to negative left and top: a client 100 wide
    // with borders of 8 runs from -8 to 108, so 116 in all.
    RECT rect{0, 0, client.cx, client.cy};
    if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace sfx
