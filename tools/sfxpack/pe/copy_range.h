// Copying one byte range of a stream into another, as the PE writer moves
// the stub's sections and the resource data into the new image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "package/stream.h"

namespace sfxpack {

// Exactly `count` bytes from `offset` on (none for a count of 0), in
// pieces of at most 1 MiB; `progress` hears each piece.
inline void copyRange(sfx::Stream& from, std::uint64_t offset, std::uint64_t count, sfx::Stream& out,
                      const std::function<void(std::uint64_t)>& progress = {}) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1 << 20)));
    from.seek(static_cast<std::int64_t>(offset), sfx::SeekOrigin::Begin);
    while (count > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
        from.readExact(buffer.data(), piece);
        out.writeExact(buffer.data(), piece);
        count -= piece;
        if (progress) progress(piece);
    }
}

}  // namespace sfxpack
