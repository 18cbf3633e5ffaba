/*
 * Feeds the caller's bytes through zlib's deflate and hands the compressed output to the sink as
 * it appears. compress() and finish() only set up the input; run() does the work for both,
 * draining zlib through one reused buffer. zlib may hold bytes back after a compress(), so the
 * output is complete only once finish() has succeeded; after that compress() raises Error and
 * another finish() does nothing.
 */
#include "package/deflate_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "package/errors.h"

namespace sfx {

struct DeflateEncoder::State {
    z_stream z{};
    std::vector<unsigned char> out = std::vector<unsigned char>(256 * 1024);
    std::uint64_t in = 0;
    std::uint64_t produced = 0;
};

DeflateEncoder::DeflateEncoder(Stream& sink, int level, int windowBits)
    : sink_(sink), state_(std::make_unique<State>()) {
    const int rc = deflateInit2(&state_->z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) throw ZlibError(rc == Z_MEM_ERROR ? "insufficient memory" : "stream error");
}

DeflateEncoder::~DeflateEncoder() { deflateEnd(&state_->z); }

void DeflateEncoder::run(int flush) {
    z_stream& z = state_->z;
    for (;;) {
        z.next_out = state_->out.data();
        z.avail_out = static_cast<uInt>(state_->out.size());
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR) throw ZlibError("stream error");
        const std::size_t have = state_->out.size() - z.avail_out;
        if (have > 0) {
            sink_.writeExact(state_->out.data(), have);
            state_->produced += have;
        }
        // Without a flush, a full buffer may mean that more output is waiting, so the loop goes
        // round again until space is left over. If nothing was waiting, that extra deflate()
        // returns Z_BUF_ERROR, which is harmless; hence only Z_STREAM_ERROR raises. Z_FINISH must
        // go on until Z_STREAM_END.
        if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return;
    }
}

void DeflateEncoder::compress(const void* data, std::size_t count) {
    if (finished_) throw Error("deflate stream already finished");
    auto* bytes = static_cast<const unsigned char*>(data);
    while (count > 0) {
        // avail_in is 32-bit; feed very large buffers in slices.
        const std::size_t slice = std::min<std::size_t>(count, std::numeric_limits<uInt>::max());
        // The cast is needed because zlib declares next_in without const by default; deflate()
        // only reads from it.
        state_->z.next_in = const_cast<unsigned char*>(bytes);
        state_->z.avail_in = static_cast<uInt>(slice);
        run(Z_NO_FLUSH);
        state_->in += slice;
        bytes += slice;
        count -= slice;
    }
}

void DeflateEncoder::finish() {
    if (finished_) return;
    state_->z.next_in = nullptr;
    state_->z.avail_in = 0;
    run(Z_FINISH);
    finished_ = true;
}

std::uint64_t DeflateEncoder::bytesIn() const { return state_->in; }
std::uint64_t DeflateEncoder::bytesOut() const { return state_->produced; }

}  // namespace sfx
