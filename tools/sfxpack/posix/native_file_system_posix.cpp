#include "tools/sfxpack/files/native_file_system.h"

#include "package/posix/posix_file_system.h"

namespace sfxpack {

std::unique_ptr<sfx::FileSystem> MakeNativeFileSystem() { return std::make_unique<sfx::PosixFileSystem>(); }

}  // namespace sfxpack
