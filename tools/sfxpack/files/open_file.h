// The C library's file for a stream of the packer's: "rb" opens a file to
// read, "w+bx" creates a new one to write and read back, and fails with
// EEXIST when the name is taken. errno says why on failure.
#pragma once

#include <cstdio>
#include <filesystem>

namespace sfxpack {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace sfxpack
