#include "tools/sfxpack/files/resolved_path.h"

namespace sfxpack {

bool IsLinkEntry(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return entry.is_symlink(error);
}

std::optional<std::filesystem::path> FinalPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    return resolved;
}

}  // namespace sfxpack
