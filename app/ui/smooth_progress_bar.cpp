#include "app/ui/smooth_progress_bar.h"

#include "app/ui/child_control.h"
#include "app/ui/gdi_objects.h"
#include "app/ui/high_contrast.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <memory>

namespace sfx {
namespace {

LRESULT oldBounds(const ProgressRange& range) {
    // The casts keep the low 16 bits: a maximum of 100000 comes back as 34464.
    return MAKELONG(static_cast<WORD>(range.viewMinimum()), static_cast<WORD>(range.viewMaximum()));
}

}  // namespace

SmoothProgressBar::SmoothProgressBar(HWND window)
    : window_(window), colours_(CurrentWindowColours()), accessibility_(window, *this) {}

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
        // The object is gone by now, so this message is finished here and never reaches handle,
        // which needs it.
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
            invalidateChange();
            return previous;
        }
        case PBM_SETPOS: {
            const LRESULT previous = range_.viewPosition();
            range_.setViewPosition(static_cast<int>(wParam));
            announcePercent();
            invalidateChange();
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
        case WM_GETOBJECT:
            return accessibility_.answer(wParam, lParam);
        case WM_ERASEBKGND:
            return 1;  // paint() covers every pixel
        case WM_PAINT: {
            PaintScope paintScope(window_);
            shownFill_ = filledWidth();
            paint(paintScope.dc(), shownFill_, 0, width_);
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(wParam), filledWidth(), 0, width_);
            return 0;
        case WM_SIZE:
            width_ = LOWORD(lParam);
            height_ = HIWORD(lParam);
            shownFill_ = filledWidth();
            InvalidateRect(window_, nullptr, FALSE);
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void SmoothProgressBar::setRange(std::int64_t minimum, std::int64_t maximum) {
    range_.setRange(minimum, maximum);
    announcePercent();
}

void SmoothProgressBar::setPosition(std::int64_t position) {
    range_.setPosition(position);
    announcePercent();
}

void SmoothProgressBar::announcePercent() {
    // The inflation moves the bar every 64 KiB: a client hears of the
    // percentage only, at most once per step of it.
    const int percent = range_.percent();
    if (percent == announcedPercent_) return;
    announcedPercent_ = percent;
    AnnounceChange(window_, EVENT_OBJECT_VALUECHANGE);
}

void SmoothProgressBar::setColours(const WindowColours& colours) {
    if (colours == colours_) return;
    colours_ = colours;
    InvalidateRect(window_, nullptr, FALSE);
}

long SmoothProgressBar::accessibleRole() const { return ROLE_SYSTEM_PROGRESSBAR; }

std::u16string SmoothProgressBar::accessibleName() const { return phase_; }

bool SmoothProgressBar::accessibleValue(std::u16string& value) const {
    value = PercentText(range_.percent());
    return true;
}

void SmoothProgressBar::invalidateChange() {
    const int filled = filledWidth();
    if (filled == shownFill_) return;
    // The added 1 skips the left border: going from 10 to 14 filled pixels marks columns 11 to 14.
    // The top and bottom border rows stay out as well.
    const RECT band{1 + std::min(filled, shownFill_), 1, 1 + std::max(filled, shownFill_), height_ - 1};
    shownFill_ = filled;
    InvalidateRect(window_, &band, FALSE);
}

void SmoothProgressBar::redraw() {
    // Straight into the window: invalidating and validating would cost the
    // system far more than the few pixels that change.
    const int filled = filledWidth();
    if (filled == shownFill_) return;
    const HDC dc = GetDC(window_);
    // shownFill_ keeps the old value here, so the next redraw tries the same columns again.
    if (dc == nullptr) return;
    paint(dc, filled, std::min(filled, shownFill_), std::max(filled, shownFill_));
    ReleaseDC(window_, dc);
    shownFill_ = filled;
}

void SmoothProgressBar::paint(HDC dc, int filled, int bandFrom, int bandTo) const {
    const int width = width_;
    const int height = height_;
    if (width <= 0 || height <= 0) return;
    const bool whole = bandFrom <= 0 && bandTo >= width;
    // Border, fill and background side by side, each pixel painted once:
    // nothing flickers, so no off-screen copy is needed.
    if (whole) {
        const COLORREF border = colours_.barBorder;
        FillSolid(dc, RECT{0, 0, width, 1}, border);
        if (height > 1) FillSolid(dc, RECT{0, height - 1, width, height}, border);
        FillSolid(dc, RECT{0, 1, 1, height - 1}, border);
        if (width > 1) FillSolid(dc, RECT{width - 1, 1, width, height - 1}, border);
    }
    if (width <= 2 || height <= 2) return;
    const int from = 1 + std::max(bandFrom, 0);
    const int to = 1 + std::min(bandTo, width - 2);
    const int edge = 1 + filled;
    if (std::min(edge, to) > from) FillSolid(dc, RECT{from, 1, std::min(edge, to), height - 1}, colours_.barFill);
    if (to > std::max(edge, from)) FillSolid(dc, RECT{std::max(edge, from), 1, to, height - 1}, colours_.barBackground);
}

}  // namespace sfx
