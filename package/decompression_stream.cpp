#include "package/decompression_stream.h"

#include <algorithm>
#include <limits>

#include "package/errors.h"
#include "package/zlib_inflater.h"

namespace sfx {

DecompressionStream::DecompressionStream(Stream& source)
    : source_(source),
      inflater_(std::make_unique<ZlibInflater>(kZlibStreamWindowBits)),
      input_(std::make_unique_for_overwrite<unsigned char[]>(kInputBufferSize)) {}

DecompressionStream::~DecompressionStream() = default;

std::size_t DecompressionStream::read(void* buffer, std::size_t count) {
    z_stream& z = inflater_->state();
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count && !finished_) {
        if (z.avail_in == 0 && !sourceEnded_) {
            const std::size_t got = source_.read(input_.get(), kInputBufferSize);
            // A source at its end stays there; asking again would only
            // repeat the event without new input.
            sourceEnded_ = got == 0;
            z.next_in = input_.get();
            z.avail_in = static_cast<uInt>(got);
            if (onProgress_) onProgress_(*this);
        }
        // uInt is 32 bits; a larger request is served in steps.
        const std::size_t step = std::min<std::size_t>(count - done, std::numeric_limits<uInt>::max());
        z.next_out = out + done;
        z.avail_out = static_cast<uInt>(step);
        const int result = inflater_->inflateStep();
        const std::size_t produced = step - z.avail_out;
        done += produced;
        position_ += static_cast<std::int64_t>(produced);
        if (result == Z_STREAM_END) {
            finished_ = true;
        } else if (z.avail_in == 0 && sourceEnded_ && produced == 0) {
            // Cut short: no input left and zlib has nothing pending. Hand
            // out what was inflated, then fail: a cut package must not pass
            // for a complete one when the whole stream is copied.
            if (done > 0) break;
            throw StreamReadError();
        }
    }
    return done;
}

std::size_t DecompressionStream::write(const void*, std::size_t) { throw StreamWriteError(); }

std::int64_t DecompressionStream::seek(std::int64_t offset, SeekOrigin origin) {
    if (offset == 0 && origin == SeekOrigin::Current) return position_;
    throw Error("Ungültige Stream-Operation");
}

}  // namespace sfx
