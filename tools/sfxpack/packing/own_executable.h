// The running packer's own file, from the system rather than from argv[0],
// which a shell may give relative or through a link.
#pragma once

#include <filesystem>
#include <optional>

namespace sfxpack {

std::optional<std::filesystem::path> OwnExecutablePath();

}  // namespace sfxpack
