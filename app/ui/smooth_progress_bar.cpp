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
            if (range_.setViewPosition(static_cast<int>(wParam))) changed();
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
            shownFill_ = filledWidth();
            paintPending_ = false;
            paint(paintScope.dc(), shownFill_);
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(wParam), filledWidth());
            return 0;
        case WM_SIZE:
            width_ = LOWORD(lParam);
            height_ = HIWORD(lParam);
            shownFill_ = filledWidth();
            paintPending_ = true;
            InvalidateRect(window_, nullptr, FALSE);
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void SmoothProgressBar::changed() {
    const int filled = filledWidth();
    if (filled == shownFill_) return;
    // Only the band between the old and the new end of the fill changes colour.
    const int from = 1 + (filled < shownFill_ ? filled : shownFill_);
    const int to = 1 + (filled < shownFill_ ? shownFill_ : filled);
    const RECT band{from, 1, to, height_ - 1};
    shownFill_ = filled;
    paintPending_ = true;
    InvalidateRect(window_, &band, FALSE);
}

void SmoothProgressBar::redraw() {
    if (paintPending_) UpdateWindow(window_);
}

void SmoothProgressBar::paint(HDC dc, int filled) const {
    const int width = width_;
    const int height = height_;
    if (width <= 0 || height <= 0) return;
    // Border, fill and background side by side, each pixel painted once:
    // nothing flickers, so no off-screen copy is needed.
    FillSolid(dc, RECT{0, 0, width, 1}, kBorder);
    if (height > 1) FillSolid(dc, RECT{0, height - 1, width, height}, kBorder);
    FillSolid(dc, RECT{0, 1, 1, height - 1}, kBorder);
    if (width > 1) FillSolid(dc, RECT{width - 1, 1, width, height - 1}, kBorder);
    if (width <= 2 || height <= 2) return;
    if (filled > 0) FillSolid(dc, RECT{1, 1, 1 + filled, height - 1}, kFill);
    if (1 + filled < width - 1) FillSolid(dc, RECT{1 + filled, 1, width - 1, height - 1}, kBackground);
}

}  // namespace sfx
