#include "tools/sfxpack/packing/own_executable.h"

namespace sfxpack {

std::optional<std::filesystem::path> OwnExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return path;
}

}  // namespace sfxpack
