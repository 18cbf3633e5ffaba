// The room on a folder's volume as the Win32 API reports it.
#pragma once

#include <windows.h>

#include "package/volume_space.h"

namespace sfx {

// The system's calls behind the answer; a test puts its own in their place
// to see what each is asked.
struct VolumeSpaceCalls {
    decltype(&GetDiskFreeSpaceExW) freeSpaceEx = &GetDiskFreeSpaceExW;
    decltype(&GetVolumePathNameW) volumePathName = &GetVolumePathNameW;
    decltype(&GetDiskFreeSpaceW) freeSpace = &GetDiskFreeSpaceW;
};

class Win32VolumeSpace final : public VolumeSpaceSource {
public:
    explicit Win32VolumeSpace(const VolumeSpaceCalls& calls = {}) : calls_(calls) {}
    // The bytes free to the calling user on the volume `folder` lies on
    // (a mounted folder counts as its own volume), and that volume's
    // cluster size. None when any of the calls fails: the run goes on
    // without the check rather than refuse a volume that does not say.
    std::optional<VolumeSpace> spaceFor(const std::u16string& folder) override;
    // The system's text for ERROR_DISK_FULL.
    std::string fullDiskText() override;

private:
    VolumeSpaceCalls calls_;
};

}  // namespace sfx
