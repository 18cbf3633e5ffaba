// Where the running stub lives: its ZIP file is named after it, and the
// side archive is looked for next to it.
#pragma once

#include <string>

namespace sfx {

// Full path of the running executable, however long.
std::u16string ModulePath();

// ModulePath() up to and including its last backslash.
std::u16string ModuleFolder();

}  // namespace sfx
