// The colours the main window paints with: its own fixed ones, or in
// high-contrast mode the system's, so that a person who chose high contrast
// sees the colours they chose.
#pragma once

#include <cstdint>

namespace sfx {

// 0x00BBGGRR, as the system's COLORREF.
using Colour = std::uint32_t;

constexpr Colour RgbColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Colour{red} | Colour{green} << 8 | Colour{blue} << 16;
}

// The system colours that high contrast uses.
struct SystemColours {
    Colour window = 0;      // COLOR_WINDOW
    Colour windowText = 0;  // COLOR_WINDOWTEXT
    Colour highlight = 0;   // COLOR_HIGHLIGHT
};

struct WindowColours {
    Colour window;         // the window's background, behind the logo and the labels
    Colour statusText;     // the labels' text
    Colour barBackground;  // the bar's unfilled part
    Colour barBorder;      // the bar's 1-pixel frame
    Colour barFill;
    bool operator==(const WindowColours&) const = default;
};

// The window's own colours: blue background, white text, a light grey bar
// that fills cyan.
inline constexpr WindowColours kOwnWindowColours{
    RgbColour(1, 119, 215), RgbColour(255, 255, 255), RgbColour(245, 246, 247), RgbColour(226, 227, 228),
    RgbColour(0, 230, 255)};

WindowColours ChooseWindowColours(bool highContrast, const SystemColours& system);

}  // namespace sfx
