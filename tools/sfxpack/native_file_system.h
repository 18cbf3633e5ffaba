// The file system the stub's extraction code runs on in this tool.
#pragma once

#include <memory>

#include "package/file_system.h"

namespace sfxpack {

std::unique_ptr<sfx::FileSystem> MakeNativeFileSystem();

}  // namespace sfxpack
