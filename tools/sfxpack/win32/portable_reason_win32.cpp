#include "tools/sfxpack/console/portable_reason.h"

#include <windows.h>

#include <cerrno>

#include "system/system_error_text.h"
#include "tools/sfxpack/files/file_error.h"

namespace sfxpack {

std::string PortableReason(const std::string& systemText) {
    for (const DWORD full : {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL})
        if (systemText == sfx::SystemErrorText(full)) return SystemReason(ENOSPC);
    return systemText;
}

}  // namespace sfxpack
