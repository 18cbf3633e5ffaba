// One compressor of the blocks a ParallelDeflateEncoder cuts its input
// into: each worker owns one, so it keeps whatever state it likes between
// blocks, but a block's output must depend on nothing but the block and the
// history given with it, or the stream would change with the thread count.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace sfx {

class DeflateBlockCompressor {
public:
    virtual ~DeflateBlockCompressor() = default;

    // Raw deflate of `input` into `output` (grown as needed), returning the
    // bytes written. `history` is up to 32 KiB of the input right before
    // the block, which the compressor may reach back into or ignore. Every
    // block but the `last` ends on a byte boundary with no final block, so
    // that the next one can start right behind it; the last ends the stream.
    virtual std::size_t compress(const unsigned char* history, std::size_t historySize, const unsigned char* input,
                                 std::size_t size, bool last, std::vector<unsigned char>& output) = 0;
};

// Made once per worker thread, on the thread that starts it.
using DeflateBlockCompressorFactory = std::function<std::unique_ptr<DeflateBlockCompressor>()>;

}  // namespace sfx
