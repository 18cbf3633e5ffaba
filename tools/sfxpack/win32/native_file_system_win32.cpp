/*
 * Supplies the packer's file access on Windows through the package code's Win32 class.
 */
#include "tools/sfxpack/native_file_system.h"

#include "system/win32_file_system.h"

namespace sfxpack {

std::unique_ptr<sfx::FileSystem> MakeNativeFileSystem() { return std::make_unique<sfx::Win32FileSystem>(); }

}  // namespace sfxpack
