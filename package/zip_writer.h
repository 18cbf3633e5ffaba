// Writes ZIP archives in the one shape the setup stub is built for: no
// prefix, one disk, no comment, no ZIP64, no data descriptors (CRC-32 and
// sizes stand in every local header), host MS-DOS with attribute 0x20 for
// files and 0x10 for folders, UTF-8 names flagged with bit 11.
//
// The archive goes to the sink strictly front to back, so the sink may be a
// compressor that cannot seek. Entry data streams through a 1 MiB buffer:
// a stored file larger than the buffer is read twice (CRC and size first,
// then the copy, which must find the same bytes), a smaller one once; a
// deflated one is compressed into a scratch
// stream first. Memory stays bounded whatever the file sizes; only the
// central directory (at most zip::kMaxEntryCount entries) is held until
// finish().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "package/dos_time.h"
#include "package/errors.h"
#include "package/stream.h"
#include "package/zip_records.h"

namespace sfx {

enum class ZipMethod : std::uint16_t { Stored = zip::kMethodStored, Deflated = zip::kMethodDeflated };

class ZipLimitError : public Error {
public:
    using Error::Error;
};

// A file read differently in its two passes: it changed while packed.
class ZipEntryChangedError : public Error {
public:
    using Error::Error;
};

class ZipWriter {
public:
    // Yields an empty read/write stream for deflated entry data, given the
    // entry's uncompressed size (memory will do for small ones); called once
    // per deflated entry, the stream is dropped after the entry.
    using ScratchFactory = std::function<std::unique_ptr<Stream>(std::uint64_t size)>;
    // Receives the number of source bytes read in the final pass.
    using Progress = std::function<void(std::uint64_t bytes)>;

    explicit ZipWriter(Stream& sink, ScratchFactory scratch = {}, Progress progress = {});

    // `name` is the UTF-8 path with "/" separators; a folder's ends with "/".
    void addFolder(std::string_view name, DosDateTime time);
    // `source` is read from its current position to its end, twice for a
    // stored entry larger than 1 MiB. A deflated entry that does not get smaller is stored.
    void addFile(std::string_view name, DosDateTime time, Stream& source, ZipMethod method);
    // Central directory and end record. Returns the archive's length.
    std::uint64_t finish();

    std::uint64_t bytesWritten() const { return offset_; }
    std::size_t entryCount() const { return entries_.size(); }
    // The CRC-32 of the entry added `index`-th (a folder's is 0).
    std::uint32_t entryCrc(std::size_t index) const { return entries_.at(index).crc; }

private:
    struct Entry {
        std::string name;
        DosDateTime time;
        ZipMethod method;
        std::uint32_t crc, compressedSize, size, externalAttributes, localOffset;
    };

    void checkRoom(std::uint64_t more) const;
    void beginEntry(std::string_view name);
    class Record;
    static void storeEntryFields(Record& r, const zip::EntryFields& at, const Entry& e);
    void writeLocalHeader(const Entry& e);
    void put(const void* data, std::size_t count);
    void storeFrom(Stream& source, std::int64_t start, Entry& e);

    Stream& sink_;
    ScratchFactory scratch_;
    Progress progress_;
    std::vector<Entry> entries_;
    std::vector<unsigned char> buffer_;
    std::uint64_t offset_ = 0;
    std::uint64_t centralSize_ = 0;
    bool finished_ = false;
};

}  // namespace sfx
