// Whether two paths name one file, however they are spelt (another
// relative form, "o/../o", a hard link): by device and inode on POSIX, by
// volume serial number and file index on Windows.
#pragma once

#include <filesystem>

namespace sfxpack {

// False when either file does not exist or cannot be asked.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace sfxpack
