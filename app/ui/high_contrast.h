// Whether the user has switched high contrast on, and the colours the
// window paints with because of it.
#pragma once

#include "app/logic/window_colours.h"

#include <optional>

namespace sfx {

// What SPI_GETHIGHCONTRAST's flags say: on only with HCF_HIGHCONTRASTON,
// whatever else (available, hot key) they carry.
bool HighContrastFlagsOn(unsigned long flags);

// SPI_GETHIGHCONTRAST with HCF_HIGHCONTRASTON; off when the system cannot say.
bool HighContrastOn();

// What HighContrastOn answers instead of the system, for tests (some
// systems cannot switch high contrast on); nullopt gives the system back.
void OverrideHighContrast(std::optional<bool> on);

// The system colours that high contrast paints with, as they are now.
SystemColours CurrentSystemColours();

// Read afresh each time: the user may switch while the window runs.
WindowColours CurrentWindowColours();

}  // namespace sfx
