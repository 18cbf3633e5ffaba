// Creating a folder together with every missing folder above it.
#pragma once

#include <string>

namespace sfx {

// True when the folder exists afterwards. A trailing backslash is allowed.
// Relative paths are taken from the current folder; a missing drive or an
// unreachable share root is never created.
bool ForceDirectories(const std::u16string& folder);

}  // namespace sfx
