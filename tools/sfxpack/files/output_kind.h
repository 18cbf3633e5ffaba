// What stands at the output's name when it is not a regular file: packing
// would replace it by one (a device, a fifo) or write to the link's name
// rather than its target.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sfxpack {

// "a link", "a device", "a fifo", "a socket"; nothing for a regular file,
// a folder (refused on its own) or nothing at all.
std::optional<std::string> NotARegularFile(const std::filesystem::path& path);

}  // namespace sfxpack
