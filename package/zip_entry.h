// One entry as the central directory describes it, sizes and offset already
// widened from a ZIP64 extra field where the classic fields were all ones.
#pragma once

#include <cstdint>
#include <string>

#include "package/zip_records.h"

namespace sfx {

struct ZipEntry {
    std::u16string name;  // decoded, "/" separators as stored
    std::uint16_t versionMadeBy = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint32_t externalAttributes = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localHeaderOffset = 0;
    // A ZIP64 block or a disk number in the central header: the reader
    // copes, but the package format has no need for either.
    bool zip64OrSpanned = false;

    bool madeOnMsDos() const { return (versionMadeBy >> 8) == zip::kHostMsDos; }
    bool encrypted() const { return (flags & zip::kFlagEncrypted) != 0; }
    // Only MS-DOS hosts keep DOS attribute bits in the low byte.
    std::uint32_t dosAttributes() const { return madeOnMsDos() ? (externalAttributes & 0xFF) : 0; }
};

}  // namespace sfx
