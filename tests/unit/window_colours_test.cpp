// Which colours the window paints with, high contrast off and on.
#include "app/logic/window_colours.h"

#include <gtest/gtest.h>

namespace sfx {
namespace {

TEST(WindowColours, OwnColoursOffAndTheSystemsOn) {
    const SystemColours black{RgbColour(0, 0, 0), RgbColour(255, 255, 255), RgbColour(26, 235, 255)};
    const SystemColours white{RgbColour(255, 255, 255), RgbColour(0, 0, 0), RgbColour(55, 0, 110)};
    struct Case {
        bool highContrast;
        SystemColours system;
        WindowColours expected;
    };
    const Case cases[] = {
        // Off, whatever the system's colours are.
        {false, black,
         {RgbColour(1, 119, 215), RgbColour(255, 255, 255), RgbColour(245, 246, 247), RgbColour(226, 227, 228),
          RgbColour(0, 230, 255)}},
        {false, white, kOwnWindowColours},
        // On: background and the bar's empty part in the window colour, text
        // and frame in the window-text colour, the fill in the highlight.
        {true, black,
         {RgbColour(0, 0, 0), RgbColour(255, 255, 255), RgbColour(0, 0, 0), RgbColour(255, 255, 255),
          RgbColour(26, 235, 255)}},
        {true, white,
         {RgbColour(255, 255, 255), RgbColour(0, 0, 0), RgbColour(255, 255, 255), RgbColour(0, 0, 0),
          RgbColour(55, 0, 110)}},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseWindowColours(c.highContrast, c.system), c.expected);
}

TEST(WindowColours, ComposedAsTheSystemComposesItsColours) {
    EXPECT_EQ(RgbColour(1, 119, 215), 0xD77701u);
    EXPECT_EQ(RgbColour(0, 230, 255), 0xFFE600u);
}

}  // namespace
}  // namespace sfx
