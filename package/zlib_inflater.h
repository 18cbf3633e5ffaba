// Ownership of one zlib inflate state: inflateEnd runs on every path, and
// zlib's failures become ZlibError with zlib's own short texts ("data error",
// "insufficient memory"), which are what the user gets to see.
#pragma once

#include <zlib.h>

namespace sfx {

class ZlibInflater {
public:
    // windowBits as for inflateInit2: 15 is the zlib wrapper with a 32 KiB
    // window and nothing else, -15 raw deflate.
    explicit ZlibInflater(int windowBits);
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    z_stream& state() { return stream_; }

    // One inflate(Z_NO_FLUSH) step. Returns Z_OK, Z_STREAM_END or Z_BUF_ERROR
    // (no progress possible); raises ZlibError for everything else. A preset
    // dictionary request counts as damaged data: a package never has one,
    // and there is no dictionary to give.
    int inflateStep();

private:
    z_stream stream_{};
};

[[noreturn]] void ThrowZlibError(int code);

}  // namespace sfx
