#include "tools/sfxpack/files/native_file_system.h"

#include <windows.h>

#include "system/win32_file_system.h"

namespace sfxpack {

// With delete sharing: a stopped extract removes its intermediate archive
// and the entries while they are still open.
std::unique_ptr<sfx::FileSystem> MakeNativeFileSystem() {
    return std::make_unique<sfx::Win32FileSystem>(FILE_SHARE_DELETE);
}

}  // namespace sfxpack
