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

// Raises ZipError: kBadCentralSignatureText for a header without its
// signature, kZipReadErrorText for every other structural fault (an empty
// file included). Names without the UTF-8 flag go through `decodeName`.
std::vector<ZipEntry> ReadCentralDirectory(Stream& file, const NameDecoder& decodeName);

}  // namespace sfx
