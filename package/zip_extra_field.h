// Extra fields: the list of (id, length, data) blocks after a header's name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "package/zip_records.h"

namespace sfx::zip {

// The data of the first block with this id. A block whose length runs past
// the end of the list ends the walk: what follows it cannot be trusted.
inline std::optional<std::span<const unsigned char>> FindExtraField(
    std::span<const unsigned char> extra, std::uint16_t id) {
    std::size_t at = 0;
    while (extra.size() - at >= 4) {
        const std::uint16_t blockId = load16(extra.data() + at);
        const std::size_t length = load16(extra.data() + at + 2);
        at += 4;
        if (length > extra.size() - at) break;
        if (blockId == id) return extra.subspan(at, length);
        at += length;
    }
    return std::nullopt;
}

}  // namespace sfx::zip
