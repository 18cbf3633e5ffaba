// Ownership of one zlib inflate state: inflateEnd runs on every path, and
// zlib's failures raise through ThrowZlibError. Reset per entry, an owner
// serves a whole archive, so that many small entries do not pay for a new
// window.
#pragma once

#include <zlib.h>

#include <cstddef>

#include "package/zlib_codes.h"

namespace sfx {

class ZlibInflater {
public:
    // kZlibStreamWindowBits or kRawDeflateWindowBits.
    explicit ZlibInflater(int windowBits);
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    z_stream& state() { return stream_; }

    // Starts the next stream.
    void reset();

    // One inflate(Z_NO_FLUSH) step on the state's buffers. Returns Z_OK,
    // Z_STREAM_END or Z_BUF_ERROR (no progress possible); raises ZlibError
    // for everything else. A preset dictionary request counts as damaged
    // data: a package never has one, and there is no dictionary to give.
    int inflateStep();

    struct Step {
        std::size_t consumed = 0;
        std::size_t produced = 0;
        bool finished = false;  // the stream's end is read
    };
    // One step from `in` into `out`, as far as either allows.
    Step inflate(const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t outSize);

private:
    z_stream stream_{};
};

}  // namespace sfx
