#include "tools/sfxpack/files/resolved_path.h"

#include "tools/sfxpack/files/same_file.h"

namespace sfxpack {

bool LiesWithin(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const auto resolved = FinalPath(path);
    if (!resolved) return false;
    for (std::filesystem::path level = *resolved;; level = level.parent_path()) {
        if (IsSameFile(folder, level)) return true;
        if (level == level.parent_path() || !level.has_relative_path()) return false;
    }
}

}  // namespace sfxpack
