// A small file written whole or not at all: into a temporary file beside
// it, then renamed over it, so that a reader (a build tool, a release's
// records) never sees half of it and a failed run leaves the old one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sfxpack {

// `role` names the file in errors ("the manifest"). Raises FileError.
void WriteFileSafely(const std::filesystem::path& path, const std::string& role, std::string_view text);

}  // namespace sfxpack
