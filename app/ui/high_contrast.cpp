#include "app/ui/high_contrast.h"

#include <windows.h>

namespace sfx {

bool HighContrastOn() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

SystemColours CurrentSystemColours() {
    return SystemColours{GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHT)};
}

WindowColours CurrentWindowColours() {
    const bool on = HighContrastOn();
    return ChooseWindowColours(on, on ? CurrentSystemColours() : SystemColours{});
}

}  // namespace sfx
