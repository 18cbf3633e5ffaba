#include "tools/sfxpack/files/output_kind.h"

#include <sys/stat.h>

namespace sfxpack {

std::optional<std::string> NotARegularFile(const std::filesystem::path& path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    if (S_ISLNK(st.st_mode)) return "a link";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISFIFO(st.st_mode)) return "a fifo";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return std::nullopt;
}

}  // namespace sfxpack
