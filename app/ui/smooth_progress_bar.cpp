#include "app/ui/smooth_progress_bar.h"

#include "app/ui/child_control.h"
#include "app/ui/gdi_objects.h"

#include <commctrl.h>

#include <memory>

namespace sfx {
namespace {

constexpr COLORREF kBackground = RGB(245, 246, 247);
constexpr COLORREF kBorder = RGB(226, 227, 228);
constexpr COLORREF kFill = RGB(0, 230, 255);

LRESULT oldBounds(const ProgressRange& range) {
    return MAKELONG(static_cast<WORD>(range.viewMinimum()), static_cast<WORD>(range.viewMaximum()));
}

}  // namespace

void SmoothProgressBar::Register(HINSTANCE instance) {
    RegisterChildClass(instance, kSmoothProgressBarClass, &SmoothProgressBar::windowProc);
}

HWND SmoothProgressBar::Create(HWND parent, int id, HINSTANCE instance) {
    Register(instance);
    return CreateChildControl(kSmoothProgressBarClass, parent, id, instance);
}

SmoothProgressBar* SmoothProgressBar::FromHandle(HWND window) {
    return IsWindowOfClass(window, kSmoothProgressBarClass) ? ControlObject<SmoothProgressBar>(window) : nullptr;
}

LRESULT CALLBACK SmoothProgressBar::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        if (!AttachControlObject(window, std::unique_ptr<SmoothProgressBar>(new (std::nothrow) SmoothProgressBar(window))))
            return FALSE;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        DeleteControlObject<SmoothProgressBar>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* bar = ControlObject<SmoothProgressBar>(window);
    return bar != nullptr ? bar->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT SmoothProgressBar::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case PBM_SETRANGE32: {
            const LRESULT previous = oldBounds(range_);
            setRange(static_cast<int>(wParam), static_cast<int>(lParam));
            return previous;
        }
        case PBM_SETPOS: {
            const LRESULT previous = range_.viewPosition();
            changed(range_.setViewPosition(static_cast<int>(wParam)));
            return previous;
        }
        case PBM_GETPOS:
            return range_.viewPosition();
        case PBM_GETRANGE:
            if (lParam != 0) {
                auto* bounds = reinterpret_cast<PBRANGE*>(lParam);
                bounds->iLow = range_.viewMinimum();
                bounds->iHigh = range_.viewMaximum();
            }
            return wParam ? range_.viewMinimum() : range_.viewMaximum();
        case WM_ERASEBKGND:
            return 1;  // paint() covers every pixel
        case WM_PAINT: {
            PaintScope paintScope(window_);
            paint(paintScope.dc());
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_SIZE:
            InvalidateRect(window_, nullptr, FALSE);
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void SmoothProgressBar::changed(bool repaint) const {
    // The old fill may be wider or narrower than the new one: the whole bar, but only on change,
    // since the inflation moves the position every 64 KiB and redraws each time.
    if (repaint) InvalidateRect(window_, nullptr, FALSE);
}

void SmoothProgressBar::redraw() const { RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

void SmoothProgressBar::paint(HDC target) const {
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right <= 0 || client.bottom <= 0) return;

    BackBuffer buffer(target, client.right, client.bottom);
    const HDC dc = buffer.dc();
    FillSolid(dc, client, kBorder);
    RECT inner{1, 1, client.right - 1, client.bottom - 1};
    if (inner.right > inner.left && inner.bottom > inner.top) {
        FillSolid(dc, inner, kBackground);
        const int filled = range_.filledWidth(inner.right - inner.left);
        if (filled > 0) FillSolid(dc, RECT{inner.left, inner.top, inner.left + filled, inner.bottom}, kFill);
    }
    buffer.present();
}

}  // namespace sfx
