#include "tools/sfxpack/pe/pe_checksum.h"

namespace sfxpack {
namespace {

std::uint64_t wordsOf(std::uint64_t offset, const unsigned char* p, std::size_t count) {
    std::uint64_t sum = 0;
    std::size_t i = 0;
    if (count > 0 && offset % 2 != 0) {
        sum += static_cast<std::uint64_t>(p[0]) << 8;  // the high byte of its word
        i = 1;
    }
    // Whole words; plain enough for the compiler to vectorise.
    const std::size_t pairs = (count - i) / 2;
    const unsigned char* w = p + i;
    std::uint64_t words = 0;
    for (std::size_t k = 0; k < pairs; ++k) words += static_cast<std::uint32_t>(w[2 * k] | (w[2 * k + 1] << 8));
    sum += words;
    i += 2 * pairs;
    if (i < count) sum += p[i];  // the low byte of a word whose high byte comes later
    return sum;
}

}  // namespace

void PeChecksum::add(std::uint64_t offset, const unsigned char* bytes, std::size_t count) {
    sum_ += wordsOf(offset, bytes, count);
}

void PeChecksum::remove(std::uint64_t offset, const unsigned char* bytes, std::size_t count) {
    sum_ -= wordsOf(offset, bytes, count);
}

std::uint32_t PeChecksum::value(std::uint64_t fileLength) const {
    std::uint64_t sum = sum_;
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + fileLength);
}

}  // namespace sfxpack
