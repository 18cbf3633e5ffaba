// Ending running programs by the name of their executable image.
#pragma once

#include <string_view>

namespace sfx {

// Asks every running process whose image is `imageName` (ASCII letters in
// either case) to end with exit code 0, without waiting for it to go. True
// when the last of these requests succeeded; false when none matched. This
// process is never among them, whatever its own file is called: an
// installer renamed to a product program must not end itself.
bool TerminateProcessByName(std::u16string_view imageName);

}  // namespace sfx
