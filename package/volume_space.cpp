#include "package/volume_space.h"

#include <limits>

namespace sfx {

namespace {

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

}  // namespace

std::uint64_t SpaceTakenByEntries(const std::vector<ZipEntry>& entries, std::uint64_t clusterBytes) {
    const std::uint64_t cluster = clusterBytes == 0 ? 1 : clusterBytes;
    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries) {
        const std::uint64_t clusters = entry.size / cluster + (entry.size % cluster != 0 ? 1 : 0);
        if (clusters > kMost / cluster) return kMost;
        const std::uint64_t bytes = clusters * cluster;
        if (bytes > kMost - total) return kMost;
        total += bytes;
    }
    return total;
}

bool EntriesFit(const std::vector<ZipEntry>& entries, const VolumeSpace& space) {
    return SpaceTakenByEntries(entries, space.clusterBytes) <= space.freeBytes;
}

}  // namespace sfx
