// The PE image checksum (the optional header's CheckSum): the file's 16-bit
// little-endian words added with end-around carry, the field itself counted
// as zero, plus the file length. Kept as a running sum of the words as the
// bytes are written, wherever they land, so that the finished file is never
// read back; bytes written over are taken out again. The carry is folded
// once at the end, which gives the same value as folding after every word.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sfxpack {

class PeChecksum {
public:
    // `count` bytes that lie at file offset `offset`.
    void add(std::uint64_t offset, const unsigned char* bytes, std::size_t count);
    // Bytes added before and now overwritten.
    void remove(std::uint64_t offset, const unsigned char* bytes, std::size_t count);
    // With the CheckSum field's own bytes neither added nor still counted.
    std::uint32_t value(std::uint64_t fileLength) const;

private:
    std::uint64_t sum_ = 0;  // exact: 2^32 bytes of words stay below 2^48
};

}  // namespace sfxpack
