/*
 * Builds whole-buffer transfers and the length query on top of the virtual read, write and seek
 * that each stream supplies.
 */
#include "package/stream.h"

#include "package/errors.h"

namespace sfx {

void Stream::setSize(std::int64_t) { throw Error("Stream kann seine Größe nicht ändern"); }

std::int64_t Stream::size() {
    const std::int64_t here = position();
    const std::int64_t end = seek(0, SeekOrigin::End);
    // Measuring moves the position to the end, so it is put back for the next read or write.
    seek(here, SeekOrigin::Begin);
    return end;
}

void Stream::readExact(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        const std::size_t got = read(out, count);
        // Without this, a stream at its end would loop forever. Bytes already read stay in the
        // buffer.
        if (got == 0) throw StreamReadError();
        out += got;
        count -= got;
    }
}

void Stream::writeExact(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(buffer);
    while (count > 0) {
        const std::size_t put = write(in, count);
        if (put == 0) throw StreamWriteError();
        in += put;
        count -= put;
    }
}

}  // namespace sfx
