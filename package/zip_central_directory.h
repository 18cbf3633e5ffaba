// Reading the central directory: the end record (or its ZIP64 form), then
// every central header in order.
#pragma once

#include <vector>

#include "package/name_decoder.h"
#include "package/stream.h"
#include "package/zip_entry.h"

namespace sfx {

inline constexpr char kZipReadErrorText[] = "Fehler beim Lesen der Zip-Datei";
inline constexpr char kBadCentralSignatureText[] = "Ungültige Signatur des zentralen Zip-Headers";

// Where the directory lies and how it was found: what a stricter judge
// than the reader (the packer) needs to refuse archives the reader copes
// with.
struct ZipDirectory {
    std::vector<ZipEntry> entries;
    std::uint64_t endRecordAt = 0;
    std::uint64_t centralOffset = 0;
    std::uint64_t centralSize = 0;  // as the end record gives it
    std::uint64_t centralEnd = 0;   // where the last header read ends
    std::uint16_t commentLength = 0;
    bool zip64 = false;    // the end record pointed on to the ZIP64 records
    bool spanned = false;  // disk numbers, or a per-disk count unlike the total
};

// Raises ZipError: kBadCentralSignatureText for a header without its
// signature, kZipReadErrorText for every other structural fault (an empty
// file included). Names without the UTF-8 flag go through `decodeName`.
ZipDirectory ReadZipDirectory(Stream& file, const NameDecoder& decodeName);

}  // namespace sfx
