// libdeflate for the blocks of a parallel deflate stream. It compresses a
// whole buffer at a time, always into a complete stream, and takes no
// history: each block stands alone. For every block but the last, the
// final-block bit of its last deflate block is cleared and an empty stored
// block brings it to a byte boundary, so the next block follows as if one
// compressor had written both. Where that bit lies is found by walking the
// block's deflate blocks with zlib's inflater, which also proves the block
// decodes to its input.
#pragma once

#include "package/deflate_block_compressor.h"

namespace sfxpack {

// With no history to reach back into, a block compresses worst at its
// start; blocks eight times zlib's make up for that (bench/RESULTS.md).
inline constexpr std::size_t kLibdeflateBlockSize = 1024 * 1024;

// `level` is libdeflate's, 1 to 12.
std::unique_ptr<sfx::DeflateBlockCompressor> MakeLibdeflateBlockCompressor(int level);

// The library's version as built against (it has no run-time query).
const char* LibdeflateVersion();

}  // namespace sfxpack
