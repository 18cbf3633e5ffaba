#include "package/raw_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "package/errors.h"

namespace sfx {

namespace {

[[noreturn]] void raise(int code) {
    // zlib's fixed text for the code, not the detail in z.msg: the user
    // sees "data error" whatever exactly is broken.
    throw ZlibError(zError(code));
}

constexpr std::size_t kMaxPiece = std::numeric_limits<uInt>::max();

}  // namespace

// Owns the zlib state from a successful init to inflateEnd.
struct RawInflater::State {
    z_stream z{};
    State() {
        const int code = inflateInit2(&z, -MAX_WBITS);
        if (code != Z_OK) raise(code);
    }
    ~State() { inflateEnd(&z); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

RawInflater::RawInflater() : state_(std::make_unique<State>()) {}

RawInflater::~RawInflater() = default;

void RawInflater::reset() {
    const int code = inflateReset(&state_->z);
    if (code != Z_OK) raise(code);
}

RawInflater::Step RawInflater::inflate(const unsigned char* in, std::size_t inSize,
                                       unsigned char* out, std::size_t outSize) {
    z_stream& z = state_->z;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(std::min(inSize, kMaxPiece));
    z.next_out = out;
    z.avail_out = static_cast<uInt>(std::min(outSize, kMaxPiece));
    const uInt inBefore = z.avail_in;
    const uInt outBefore = z.avail_out;
    const int code = ::inflate(&z, Z_NO_FLUSH);
    Step step;
    step.consumed = inBefore - z.avail_in;
    step.produced = outBefore - z.avail_out;
    switch (code) {
        case Z_OK:
        case Z_BUF_ERROR:  // no progress possible; the caller sees 0 and 0
            break;
        case Z_STREAM_END:
            step.finished = true;
            break;
        case Z_NEED_DICT:  // not part of raw deflate
            raise(Z_DATA_ERROR);
        default:
            raise(code);
    }
    return step;
}

}  // namespace sfx
