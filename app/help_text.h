// The texts of the two start-up dialogs.
#pragma once

#include <string>

namespace sfx {

// The answer to "/?": nine lines joined by single line feeds.
std::u16string HelpText();

inline constexpr char16_t kAlreadyRunningText[] = u"Die Installationsroutine läuft bereits.";

}  // namespace sfx
