// Decoding one entry's data (stored or deflated) into an output stream in
// chunks of at most 1 MiB, with its CRC-32 checked before the last chunk
// goes out. Memory stays fixed whatever sizes the headers claim.
#pragma once

#include <cstddef>
#include <memory>

#include "package/progress_display.h"
#include "package/stream.h"
#include "package/zip_entry.h"
#include "package/zlib_inflater.h"

namespace sfx {

inline constexpr std::size_t kEntryChunkSize = 1024 * 1024;

class EntryDataDecoder {
public:
    // Reads from the archive's current position, at most the entry's
    // compressed size, and writes exactly its size to `out`. Raises
    // StreamReadError when the data ends first, ZlibError for damaged
    // deflate data, ZipError "Fehler beim Lesen der Zip-Datei" when the
    // CRC-32 does not match.
    void decode(Stream& archive, const ZipEntry& entry, Stream& out);
    // Hears stillWorking() after each chunk written; none when null.
    void setWorking(ProgressDisplay* working) { working_ = working; }

private:
    class Source;
    void allocate();

    ZlibInflater inflater_{kRawDeflateWindowBits};
    // Left uninitialised: a page is only touched (and resident) once an
    // entry needs it, so small or stored entries do not pay for the whole
    // chunk and the deflate input buffer.
    std::unique_ptr<unsigned char[]> chunk_;
    std::unique_ptr<unsigned char[]> input_;
    ProgressDisplay* working_ = nullptr;
};

}  // namespace sfx
