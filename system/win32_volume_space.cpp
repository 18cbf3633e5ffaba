#include "system/win32_volume_space.h"

#include <windows.h>

#include "system/system_error_text.h"
#include "system/wide_path.h"

namespace sfx {

std::optional<VolumeSpace> Win32VolumeSpace::spaceFor(const std::u16string& folder) {
    ULARGE_INTEGER freeToCaller{};
    if (!calls_.freeSpaceEx(WidePath(folder), &freeToCaller, nullptr, nullptr)) return std::nullopt;
    // The cluster size is asked of the volume's root, which a folder below
    // a mount point does not share with its drive.
    // (The hand-off refuses a working folder whose files' paths pass 259 characters.)
    wchar_t root[MAX_PATH + 1] = {};
    if (!calls_.volumePathName(WidePath(folder), root, MAX_PATH + 1)) return std::nullopt;
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD clusters = 0;
    if (!calls_.freeSpace(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return std::nullopt;
    return VolumeSpace{freeToCaller.QuadPart, static_cast<std::uint64_t>(sectorsPerCluster) * bytesPerSector};
}

std::string Win32VolumeSpace::fullDiskText() { return SystemErrorText(ERROR_DISK_FULL); }

}  // namespace sfx
