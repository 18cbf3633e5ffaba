// The room an archive's entries take on the working folder's volume, known
// from the central directory before any program ends or anything is
// unpacked, against the room the volume has left for this user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "package/zip_entry.h"

namespace sfx {

struct VolumeSpace {
    std::uint64_t freeBytes = 0;     // free to this user (quotas counted)
    std::uint64_t clusterBytes = 0;  // the unit the file system stores files in
};

// What the run asks the system about the volume of a folder.
class VolumeSpaceSource {
public:
    virtual ~VolumeSpaceSource() = default;
    // None when the system does not say.
    virtual std::optional<VolumeSpace> spaceFor(const std::u16string& folder) = 0;
    // The system's text for a full disk, as a write there would give it.
    virtual std::string fullDiskText() = 0;
};

// Every entry's size rounded up to whole clusters, as the file system
// stores it (a cluster size of 0 or 1 counts bytes); saturates instead of
// wrapping round.
std::uint64_t SpaceTakenByEntries(const std::vector<ZipEntry>& entries, std::uint64_t clusterBytes);

bool EntriesFit(const std::vector<ZipEntry>& entries, const VolumeSpace& space);

}  // namespace sfx
