// Ownership of one zlib deflate state: deflateEnd runs on every path, and
// zlib's failures raise through ThrowZlibError. Level 9, memory level 8 and
// the default strategy: the same input gives the same bytes on every build.
#pragma once

#include <zlib.h>

#include <cstddef>

#include "package/zlib_codes.h"

namespace sfx {

class ZlibDeflater {
public:
    static constexpr int kLevel = 9;
    // What a zlib stream begins with at that level with a 32 KiB window and
    // no preset dictionary.
    static constexpr unsigned char kStreamHeader[2] = {0x78, 0xDA};

    // kZlibStreamWindowBits or kRawDeflateWindowBits.
    explicit ZlibDeflater(int windowBits);
    ~ZlibDeflater();
    ZlibDeflater(const ZlibDeflater&) = delete;
    ZlibDeflater& operator=(const ZlibDeflater&) = delete;

    z_stream& state() { return stream_; }

    // Starts the next stream, optionally primed with the data before it.
    void reset();
    void setDictionary(const unsigned char* data, std::size_t size);
    // The most `inputSize` bytes can come to in one go.
    std::size_t bound(std::size_t inputSize);

    // One deflate(flush) step on the state's buffers; returns zlib's code
    // (Z_STREAM_END once Z_FINISH is through), raises for a broken state.
    int deflateStep(int flush);

private:
    z_stream stream_{};
};

}  // namespace sfx
