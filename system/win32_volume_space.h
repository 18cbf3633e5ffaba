// The room on a folder's volume as the Win32 API reports it.
#pragma once

#include "package/volume_space.h"

namespace sfx {

class Win32VolumeSpace final : public VolumeSpaceSource {
public:
    // The bytes free to the calling user on the volume `folder` lies on
    // (a mounted folder counts as its own volume), and that volume's
    // cluster size.
    std::optional<VolumeSpace> spaceFor(const std::u16string& folder) override;
    // The system's text for ERROR_DISK_FULL.
    std::string fullDiskText() override;
};

}  // namespace sfx
