// zlib level 9 for the blocks of a parallel deflate stream: each block
// primed with the 32 KiB before it, and ended, when more follow, on a byte
// boundary with as little as it takes: nothing when the block's bits end on
// one, empty fixed-code blocks (10 bits each) when an even number of bits
// is missing, else an empty stored block. That is the least padding a
// block-wise compressor can give, and the same way of ending blocks as the
// common parallel gzip tool's, so the streams compare with its own.
#pragma once

#include "package/deflate_block_compressor.h"

namespace sfx {

std::unique_ptr<DeflateBlockCompressor> MakeZlibBlockCompressor();

}  // namespace sfx
