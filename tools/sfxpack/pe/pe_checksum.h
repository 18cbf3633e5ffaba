// The PE image checksum (the optional header's CheckSum): a 16-bit
// one's-complement-style sum of the file's words with the field itself
// counted as zero, plus the file length. Streamed over the finished file.
#pragma once

#include <cstdint>

#include "package/stream.h"

namespace sfxpack {

// `checksumOffset` is the file offset of the CheckSum field.
std::uint32_t ComputePeChecksum(sfx::Stream& file, std::uint64_t checksumOffset);

}  // namespace sfxpack
