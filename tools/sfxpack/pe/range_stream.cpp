/*
 * Turns reads on a window into reads on the shared base stream. Seeking moves only the window's
 * own position; the base is positioned just before each read that reaches it. The base must
 * therefore outlive the window.
 */
#include "tools/sfxpack/pe/range_stream.h"

#include <algorithm>

#include "package/errors.h"

namespace sfxpack {

std::size_t RangeStream::read(void* buffer, std::size_t count) {
    if (position_ >= size_) return 0;
    // Clamped to what is left of the window: at position 90 of 100, a request for 64 bytes asks
    // the base for 10.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - position_));
    base_.seek(static_cast<std::int64_t>(offset_ + position_), sfx::SeekOrigin::Begin);
    const std::size_t got = base_.read(buffer, want);
    position_ += got;
    return got;
}

std::size_t RangeStream::write(const void*, std::size_t) { throw sfx::StreamWriteError(); }

std::int64_t RangeStream::seek(std::int64_t offset, sfx::SeekOrigin origin) {
    const std::int64_t from = origin == sfx::SeekOrigin::Begin     ? 0
                              : origin == sfx::SeekOrigin::Current ? static_cast<std::int64_t>(position_)
                                                                   : static_cast<std::int64_t>(size_);
    const std::int64_t target = from + offset;
    if (target < 0) throw sfx::Error("seek before the start of a resource");
    // A target past the end is accepted, and the next read there returns 0.
    position_ = static_cast<std::uint64_t>(target);
    return target;
}

}  // namespace sfxpack
