// How the main window paints its background and has its labels painted:
// in the window's own colours, or under high contrast in the system's.
#pragma once

#include "app/logic/window_colours.h"
#include "app/ui/gdi_objects.h"

#include <windows.h>

namespace sfx {

class WindowPaint {
public:
    explicit WindowPaint(const WindowColours& colours) : colours_(colours), brush_(CreateSolidBrush(colours.window)) {}

    const WindowColours& colours() const { return colours_; }
    // True when the colours changed. Without a brush for the new ones the
    // old stay: a window in the old colours rather than an unpainted one.
    bool setColours(const WindowColours& colours);

    // WM_ERASEBKGND: the whole client area in the window colour.
    LRESULT eraseBackground(HWND window, HDC dc) const;
    // WM_CTLCOLORSTATIC: the labels' text on the window colour.
    LRESULT colourLabel(HDC dc) const;

private:
    WindowColours colours_;
    Brush brush_;
};

}  // namespace sfx
