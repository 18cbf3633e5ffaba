// The running PE checksum against the plain definition (fold after every
// word, over the finished file): pieces at odd offsets, bytes written over,
// and files of odd length.
#include "tools/sfxpack/pe/pe_checksum.h"

#include <gtest/gtest.h>

#include "../unit/inflation_fixtures.h"

namespace sfxpack {
namespace {

std::uint32_t Reference(std::vector<unsigned char> file) {
    const std::size_t length = file.size();
    if (file.size() % 2) file.push_back(0);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < file.size(); i += 2) {
        sum += static_cast<std::uint32_t>(file[i] | (file[i + 1] << 8));
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<std::uint32_t>(sum + length);
}

TEST(PeChecksum, PiecesAndOverwritesGiveTheFinishedFilesSum) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{4097}, std::size_t{100000}}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> file = sfx::testing::NoiseBytes(size, static_cast<std::uint32_t>(size));
        PeChecksum sum;
        // In pieces of odd lengths, so that words straddle them.
        for (std::size_t at = 0; at < size; at += 333) sum.add(at, file.data() + at, std::min<std::size_t>(333, size - at));
        // A stretch at an odd offset written over with other bytes.
        if (size > 10) {
            const std::size_t at = size / 3 | 1, count = std::min<std::size_t>(101, size - at);
            sum.remove(at, file.data() + at, count);
            for (std::size_t i = 0; i < count; ++i) file[at + i] = static_cast<unsigned char>(0xFF - i);
            sum.add(at, file.data() + at, count);
        }
        EXPECT_EQ(sum.value(size), Reference(file));
    }
    // All ones: the carry folds to 0xFFFF, as word by word.
    const std::vector<unsigned char> ones(64, 0xFF);
    PeChecksum sum;
    sum.add(0, ones.data(), ones.size());
    EXPECT_EQ(sum.value(ones.size()), Reference(ones));
}

}  // namespace
}  // namespace sfxpack
