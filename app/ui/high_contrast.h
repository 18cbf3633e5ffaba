// Whether the user has switched high contrast on, and the colours the
// window paints with because of it.
#pragma once

#include "app/logic/window_colours.h"

namespace sfx {

// SPI_GETHIGHCONTRAST with HCF_HIGHCONTRASTON; off when the system cannot say.
bool HighContrastOn();

// The system colours that high contrast paints with, as they are now.
SystemColours CurrentSystemColours();

// Read afresh each time: the user may switch while the window runs.
WindowColours CurrentWindowColours();

}  // namespace sfx
