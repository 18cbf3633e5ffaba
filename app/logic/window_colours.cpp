#include "app/logic/window_colours.h"

namespace sfx {

WindowColours ChooseWindowColours(bool highContrast, const SystemColours& system) {
    if (!highContrast) return kOwnWindowColours;
    return WindowColours{system.window, system.windowText, system.window, system.windowText, system.highlight};
}

}  // namespace sfx
