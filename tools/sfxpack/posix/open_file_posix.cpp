#include "tools/sfxpack/files/open_file.h"

namespace sfxpack {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace sfxpack
