// One compressor of the blocks a ParallelDeflateEncoder cuts its input
// into: each worker owns one, so it keeps whatever state it likes between
// blocks, but a block's output must depend on nothing but the block and the
// history given with it, or the stream would change with the thread count.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace sfx {

// Grows without filling: only the pages a compressor writes become
// resident, which for compressible blocks is a fraction of the worst case
// they are sized for.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) ::new (static_cast<void*>(p)) U;
        else ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using BlockBuffer = std::vector<unsigned char, UninitialisedAllocator<unsigned char>>;

class DeflateBlockCompressor {
public:
    virtual ~DeflateBlockCompressor() = default;

    // Raw deflate of `input` into `output` (grown as needed), returning the
    // bytes written. `history` is up to 32 KiB of the input right before
    // the block, which the compressor may reach back into or ignore. Every
    // block but the `last` ends on a byte boundary with no final block, so
    // that the next one can start right behind it; the last ends the stream.
    virtual std::size_t compress(const unsigned char* history, std::size_t historySize, const unsigned char* input,
                                 std::size_t size, bool last, BlockBuffer& output) = 0;
};

// Called once per worker, on the caller's thread as the worker starts, so
// that a failure to get its memory is the caller's error.
using DeflateBlockCompressorFactory = std::function<std::unique_ptr<DeflateBlockCompressor>()>;

}  // namespace sfx
