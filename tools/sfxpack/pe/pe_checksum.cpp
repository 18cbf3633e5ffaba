/*
 * Sums the file's little-endian words block by block, folding carries back into 16 bits, and adds
 * the number of bytes read.
 */
#include "tools/sfxpack/pe/pe_checksum.h"

#include <vector>

namespace sfxpack {

std::uint32_t ComputePeChecksum(sfx::Stream& file, std::uint64_t checksumOffset) {
    file.seek(0, sfx::SeekOrigin::Begin);
    std::vector<unsigned char> buffer(1 << 20);  // even, so words never straddle two reads
    std::uint64_t sum = 0;
    std::uint64_t at = 0;
    for (;;) {
        std::size_t got = 0;
        // A read may return less than asked; filling the block leaves only the last one short or
        // odd.
        while (got < buffer.size()) {
            const std::size_t n = file.read(buffer.data() + got, buffer.size() - got);
            if (n == 0) break;
            got += n;
        }
        if (got == 0) break;
        // Tested byte by byte because the field may span two blocks.
        for (std::uint64_t pos = checksumOffset; pos < checksumOffset + 4; ++pos)
            if (pos >= at && pos < at + got) buffer[pos - at] = 0;
        if (got % 2 != 0) buffer[got] = 0;
        for (std::size_t i = 0; i < got; i += 2) {
            sum += static_cast<std::uint32_t>(buffer[i] | (buffer[i + 1] << 8));
            // 0xFFFF + 0x0002 = 0x10001 folds to 0x0002.
            sum = (sum & 0xFFFF) + (sum >> 16);
        }
        at += got;
        if (got < buffer.size()) break;
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + at);
}

}  // namespace sfxpack
