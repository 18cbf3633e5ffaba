/*
 * Colours and brush are replaced together, so the erased background and the labels' background
 * match.
 */
#include "app/ui/window_paint.h"

#include <utility>

namespace sfx {

bool WindowPaint::setColours(const WindowColours& colours) {
    if (colours == colours_) return false;
    Brush brush(CreateSolidBrush(colours.window));
    if (!brush) return false;
    colours_ = colours;
    brush_ = std::move(brush);
    return true;
}

LRESULT WindowPaint::eraseBackground(HWND window, HDC dc) const {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, brush_.get());
    // Nonzero tells Windows the background is already erased.
    return 1;
}

LRESULT WindowPaint::colourLabel(HDC dc) const {
    SetTextColor(dc, colours_.statusText);
    SetBkColor(dc, colours_.window);
    // The brush stays owned here; Windows only paints with it.
    return reinterpret_cast<LRESULT>(brush_.get());
}

}  // namespace sfx
