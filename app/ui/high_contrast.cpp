#include "app/ui/high_contrast.h"

#include <windows.h>

namespace sfx {
namespace {

std::optional<bool> overridden;

}  // namespace

bool HighContrastFlagsOn(unsigned long flags) { return (flags & HCF_HIGHCONTRASTON) != 0; }

bool HighContrastOn() {
    if (overridden) return *overridden;
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           HighContrastFlagsOn(contrast.dwFlags);
}

void OverrideHighContrast(std::optional<bool> on) { overridden = on; }

SystemColours CurrentSystemColours() {
    return SystemColours{GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHT)};
}

WindowColours CurrentWindowColours() {
    const bool on = HighContrastOn();
    return ChooseWindowColours(on, on ? CurrentSystemColours() : SystemColours{});
}

}  // namespace sfx
