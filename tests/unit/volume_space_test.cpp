// The room an archive's entries take on a volume: whole clusters per file,
// as the file system stores them.
#include "package/volume_space.h"

#include <gtest/gtest.h>

#include <limits>

namespace sfx {
namespace {

std::vector<ZipEntry> entriesOf(std::initializer_list<std::uint64_t> sizes) {
    std::vector<ZipEntry> entries;
    for (const std::uint64_t size : sizes) {
        ZipEntry entry;
        entry.size = size;
        entries.push_back(entry);
    }
    return entries;
}

TEST(VolumeSpace, EveryEntryTakesWholeClusters) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const struct {
        std::vector<ZipEntry> entries;
        std::uint64_t cluster;
        std::uint64_t taken;
    } cases[] = {
        {entriesOf({}), 4096, 0},
        // A folder entry and an empty file take no cluster.
        {entriesOf({0, 0}), 4096, 0},
        {entriesOf({1, 4096, 4097}), 4096, 4096 + 4096 + 8192},
        {entriesOf({1, 4096, 4097}), 1, 8194},
        {entriesOf({1, 4096, 4097}), 0, 8194},
        {entriesOf({1, 1, 1}), 65536, 3 * 65536},
        // Sizes from a ZIP64 block may add up beyond any volume.
        {entriesOf({most - 10, 20}), 1, most},
        {entriesOf({most}), 4096, most},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries.size() << " entries, cluster " << c.cluster);
        EXPECT_EQ(SpaceTakenByEntries(c.entries, c.cluster), c.taken);
    }
}

TEST(VolumeSpace, FitsUpToTheLastFreeByte) {
    const auto entries = entriesOf({100, 5000});
    EXPECT_TRUE(EntriesFit(entries, VolumeSpace{3 * 4096, 4096}));
    EXPECT_FALSE(EntriesFit(entries, VolumeSpace{3 * 4096 - 1, 4096}));
    EXPECT_TRUE(EntriesFit({}, VolumeSpace{0, 4096}));
}

}  // namespace
}  // namespace sfx
