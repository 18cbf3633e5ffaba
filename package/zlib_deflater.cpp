/*
 * Compresses one stream after another through the buffers that the caller sets in state(). The
 * constructor fixes the format; setDictionary belongs before a stream's first deflateStep, and
 * reset keeps the memory and parameters for the next stream.
 */
#include "package/zlib_deflater.h"

namespace sfx {
namespace {

constexpr int kMemoryLevel = 8;

}  // namespace

ZlibDeflater::ZlibDeflater(int windowBits) {
    const int result = deflateInit2(&stream_, kLevel, Z_DEFLATED, windowBits, kMemoryLevel, Z_DEFAULT_STRATEGY);
    if (result != Z_OK) ThrowZlibError(result);
}

ZlibDeflater::~ZlibDeflater() { deflateEnd(&stream_); }

void ZlibDeflater::reset() {
    const int result = deflateReset(&stream_);
    if (result != Z_OK) ThrowZlibError(result);
}

void ZlibDeflater::setDictionary(const unsigned char* data, std::size_t size) {
    const int result = deflateSetDictionary(&stream_, data, static_cast<uInt>(size));
    if (result != Z_OK) ThrowZlibError(result);
}

std::size_t ZlibDeflater::bound(std::size_t inputSize) {
    return deflateBound(&stream_, static_cast<uLong>(inputSize));
}

int ZlibDeflater::deflateStep(int flush) {
    const int result = deflate(&stream_, flush);
    // Z_BUF_ERROR goes back to the caller, as it only means that this step could make no progress.
    if (result == Z_STREAM_ERROR) ThrowZlibError(result);
    return result;
}

}  // namespace sfx
