/*
 * Implements a fixed view and a growable buffer over bytes in memory, each with its own position
 * that reads, writes and seeks share. The position may lie past the end, so every read tests for
 * that before it subtracts.
 */
#include "package/memory_stream.h"

#include <algorithm>
#include <cstring>

#include "package/errors.h"

namespace sfx {
namespace {

// Shared by both streams: offsets outside 0..max raise rather than wrap.
std::size_t resolveSeek(std::int64_t offset, SeekOrigin origin, std::size_t position, std::size_t size) {
    std::int64_t base = 0;
    switch (origin) {
        case SeekOrigin::Begin: base = 0; break;
        case SeekOrigin::Current: base = static_cast<std::int64_t>(position); break;
        case SeekOrigin::End: base = static_cast<std::int64_t>(size); break;
    }
    // Checked before adding, because signed overflow is undefined. The base is not negative here:
    // from position 10, an offset of -10 gives 0 and -11 raises.
    if ((offset < 0 && offset < -base) ||
        (offset > 0 && offset > std::numeric_limits<std::int64_t>::max() - base))
        throw Error("Ungültige Stream-Position");
    const std::int64_t target = base + offset;
    // Matters where size_t is 32 bits wide and a 64-bit target would be cut.
    if (static_cast<std::uint64_t>(target) > std::numeric_limits<std::size_t>::max())
        throw Error("Ungültige Stream-Position");
    return static_cast<std::size_t>(target);
}

}  // namespace

ReadOnlyMemoryStream::ReadOnlyMemoryStream(const void* data, std::size_t size)
    : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

std::size_t ReadOnlyMemoryStream::read(void* buffer, std::size_t count) {
    if (position_ >= size_) return 0;
    const std::size_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

std::size_t ReadOnlyMemoryStream::write(const void*, std::size_t) { throw StreamWriteError(); }

std::int64_t ReadOnlyMemoryStream::seek(std::int64_t offset, SeekOrigin origin) {
    // When resolveSeek() raises, the assignment does not happen and the old position stays.
    position_ = resolveSeek(offset, origin, position_, size_);
    return static_cast<std::int64_t>(position_);
}

MemoryStream::MemoryStream(std::vector<std::uint8_t> initial) : bytes_(std::move(initial)) {}

std::size_t MemoryStream::read(void* buffer, std::size_t count) {
    if (position_ >= bytes_.size()) return 0;
    const std::size_t n = std::min(count, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

std::size_t MemoryStream::write(const void* buffer, std::size_t count) {
    // Keeps the subtraction below from wrapping when the position was sought past the limit or the
    // limit was lowered.
    if (position_ >= limit_) return 0;
    const std::size_t n = std::min(count, limit_ - position_);
    if (n == 0) return 0;
    // Overwriting inside the buffer leaves its size alone. With 4 bytes held and position 10,
    // writing 2 grows it to 12 and bytes 4 to 9 become zero.
    if (position_ + n > bytes_.size()) bytes_.resize(position_ + n);
    std::memcpy(bytes_.data() + position_, buffer, n);
    position_ += n;
    return n;
}

std::int64_t MemoryStream::seek(std::int64_t offset, SeekOrigin origin) {
    position_ = resolveSeek(offset, origin, position_, bytes_.size());
    return static_cast<std::int64_t>(position_);
}

void MemoryStream::setSize(std::int64_t newSize) {
    if (newSize < 0 || static_cast<std::uint64_t>(newSize) > limit_) throw StreamWriteError();
    // The position is not moved: after shrinking below it, reads return 0 until a seek goes back.
    bytes_.resize(static_cast<std::size_t>(newSize));
}

}  // namespace sfx
