/*
 * Decodes a stream piece by piece: inflate points the state at the caller's buffers, runs one
 * inflateStep and works out from the counters how much was used. The caller repeats this with
 * advanced buffers until finished is set; reset then prepares the state for another stream.
 */
#include "package/zlib_inflater.h"

#include <algorithm>
#include <limits>


namespace sfx {
namespace {

constexpr std::size_t kMaxPiece = std::numeric_limits<uInt>::max();

}  // namespace

ZlibInflater::ZlibInflater(int windowBits) {
    const int result = inflateInit2(&stream_, windowBits);
    if (result != Z_OK) ThrowZlibError(result);
}

ZlibInflater::~ZlibInflater() { inflateEnd(&stream_); }

void ZlibInflater::reset() {
    const int result = inflateReset(&stream_);
    if (result != Z_OK) ThrowZlibError(result);
}

int ZlibInflater::inflateStep() {
    const int result = ::inflate(&stream_, Z_NO_FLUSH);
    switch (result) {
        case Z_OK:
        case Z_STREAM_END:
        case Z_BUF_ERROR:
            return result;
        case Z_NEED_DICT:
            ThrowZlibError(Z_DATA_ERROR);
        default:
            ThrowZlibError(result);
    }
}

ZlibInflater::Step ZlibInflater::inflate(const unsigned char* in, std::size_t inSize, unsigned char* out,
                                         std::size_t outSize) {
    stream_.next_in = const_cast<Bytef*>(in);
    // zlib counts in uInt: uncapped, a 64-bit size of exactly 4 GiB would be cut to 0.
    stream_.avail_in = static_cast<uInt>(std::min(inSize, kMaxPiece));
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(std::min(outSize, kMaxPiece));
    const uInt inBefore = stream_.avail_in;
    const uInt outBefore = stream_.avail_out;
    const int result = inflateStep();
    // After Z_BUF_ERROR both counts are 0 and finished is false.
    return {inBefore - stream_.avail_in, outBefore - stream_.avail_out, result == Z_STREAM_END};
}

}  // namespace sfx
