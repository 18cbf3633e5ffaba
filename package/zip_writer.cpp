#include "package/zip_writer.h"

#include <zlib.h>

#include <algorithm>

#include "package/little_endian.h"
#include "package/number_text.h"
#include "package/zlib_deflater.h"

namespace sfx {
namespace {

// 2.0: folders and deflate. The high byte 0 says MS-DOS, so the external
// attributes' low byte holds DOS attribute bits.
constexpr std::uint16_t kVersion = 20;
constexpr std::uint32_t kFileAttributes = 0x20;
constexpr std::uint32_t kFolderAttributes = 0x10;
constexpr std::size_t kBufferSize = 1 << 20;

// The bytes are taken as unsigned char: as a signed char, 0xC3 would be negative and pass for
// ASCII.
bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// An ASCII name reads the same in UTF-8 and in code page 437, so it goes without the flag; "ä",
// stored as C3 A4, sets 0x0800.
std::uint16_t flagsFor(std::string_view name) { return isAscii(name) ? 0 : zip::kFlagUtf8; }

// A deflated entry's raw deflate data, written to the scratch stream as it
// comes out of zlib.
class EntryEncoder {
public:
    explicit EntryEncoder(Stream& sink) : sink_(sink), out_(256 * 1024) {}

    // At most one of the writer's buffers at a time, well within zlib's
    // 32-bit counts.
    void compress(const unsigned char* data, std::size_t count) {
        z_stream& z = deflater_.state();
        z.next_in = const_cast<unsigned char*>(data);
        z.avail_in = static_cast<uInt>(count);
        run(Z_NO_FLUSH);
    }
    // Ends the deflate stream, so it is called once, after the last compress(); bytesOut() is the
    // full compressed length only from then on.
    void finish() {
        z_stream& z = deflater_.state();
        z.next_in = nullptr;
        z.avail_in = 0;
        run(Z_FINISH);
    }
    std::uint64_t bytesOut() const { return produced_; }

private:
    void run(int flush) {
        z_stream& z = deflater_.state();
        for (;;) {
            z.next_out = out_.data();
            z.avail_out = static_cast<uInt>(out_.size());
            const int rc = deflater_.deflateStep(flush);
            const std::size_t have = out_.size() - z.avail_out;
            if (have > 0) {
                sink_.writeExact(out_.data(), have);
                produced_ += have;
            }
            // A full output buffer may mean that zlib holds more, so the loop goes round again
            // even when the input is used up; input spent with room left over ends a normal step.
            // When finishing, only the end of the stream counts, since output may still be pending
            // after the input is gone.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return;
        }
    }

    Stream& sink_;
    ZlibDeflater deflater_{kRawDeflateWindowBits};
    std::vector<unsigned char> out_;
    std::uint64_t produced_ = 0;
};

}  // namespace

// One record: its fixed part, zero but for the signature until the fields
// are stored at their offsets, then the name.
class ZipWriter::Record {
public:
    // The name lands right behind the fixed part, at byte 30 of a local header and byte 46 of a
    // central one.
    Record(std::size_t fixedSize, std::uint32_t signature, std::string_view name = {}) : bytes_(fixedSize) {
        store32(bytes_.data(), signature);
        bytes_.insert(bytes_.end(), name.begin(), name.end());
    }
    // `at` must lie within the fixed part and is not bounds-checked. beginEntry() keeps name
    // lengths and the entry count within 16 bits.
    void u16(std::size_t at, std::uint32_t v) { store16(&bytes_[at], v); }
    void u32(std::size_t at, std::uint32_t v) { store32(&bytes_[at], v); }
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<unsigned char> bytes_;
};

// What the local and the central header say alike; no extra fields.
void ZipWriter::storeEntryFields(Record& r, const zip::EntryFields& at, const Entry& e) {
    r.u16(at.versionNeeded, kVersion);
    r.u16(at.flags, flagsFor(e.name));
    r.u16(at.method, static_cast<std::uint16_t>(e.method));
    r.u16(at.time, e.time.time);
    r.u16(at.date, e.time.date);
    r.u32(at.crc, e.crc);
    r.u32(at.compressedSize, e.compressedSize);
    r.u32(at.size, e.size);
    r.u16(at.nameLength, static_cast<std::uint32_t>(e.name.size()));
}

ZipWriter::ZipWriter(Stream& sink, ScratchFactory scratch, Progress progress)
    : sink_(sink), scratch_(std::move(scratch)), progress_(std::move(progress)) {}

// Counts the central headers of earlier entries and the end record besides `more`, because
// finish() makes no check of its own. The limit also keeps sizes and offsets within the 32-bit
// fields they are cast to.
void ZipWriter::checkRoom(std::uint64_t more) const {
    const std::uint64_t total = offset_ + more + centralSize_ + zip::kEndRecordSize;
    if (total > zip::kMaxArchiveSize)
        throw ZipLimitError("the archive would reach " + std::to_string(zip::kArchiveSizeLimitGiB) +
                            " GiB; the package must stay below that");
}

// Runs before anything is written, so a refused entry leaves the archive as it was. Entry 65,534
// is still taken, the next one is not. Ruling out an empty name is what lets the callers use
// name.back().
void ZipWriter::beginEntry(std::string_view name) {
    if (finished_) throw Error("archive already finished");
    if (entries_.size() >= zip::kMaxEntryCount)
        throw ZipLimitError("too many entries: the package allows at most " + GroupedDecimal(zip::kMaxEntryCount));
    if (name.empty() || name.size() > 0xFFFF) throw Error("invalid entry name length");
}

// Archive bytes must not bypass this function, or offset_ would no longer match the sink and the
// recorded header offsets would be wrong.
void ZipWriter::put(const void* data, std::size_t count) {
    sink_.writeExact(data, count);
    offset_ += count;
}

void ZipWriter::writeLocalHeader(const Entry& e) {
    Record r(zip::kLocalHeaderSize, zip::kLocalHeaderSignature, e.name);
    storeEntryFields(r, zip::local::kEntryFields, e);
    put(r.data(), r.size());
}

void ZipWriter::addFolder(std::string_view name, DosDateTime time) {
    beginEntry(name);
    if (name.back() != '/') throw Error("folder entry names end with \"/\"");
    // The name counts twice, once per header. For "a/" as the first entry this is 30 + 46 + 4 = 80
    // bytes, and the end record brings the total to 102.
    const std::uint64_t need = zip::kLocalHeaderSize + zip::kCentralHeaderSize + 2 * name.size();
    checkRoom(need);
    Entry e{std::string(name), time, ZipMethod::Stored, 0, 0, 0, kFolderAttributes,
            static_cast<std::uint32_t>(offset_)};
    writeLocalHeader(e);
    // Reserves the central header that finish() will write, so that the next checkRoom() sees it.
    centralSize_ += zip::kCentralHeaderSize + e.name.size();
    entries_.push_back(std::move(e));
}

void ZipWriter::storeFrom(Stream& source, std::int64_t start, Entry& e) {
    std::vector<unsigned char>& buffer = buffer_;
    source.seek(start, SeekOrigin::Begin);
    std::uint32_t crc = crc32(0, nullptr, 0);
    std::uint64_t copied = 0;
    for (;;) {
        const std::size_t got = source.read(buffer.data(), buffer.size());
        if (got == 0) break;
        copied += got;
        if (copied > e.size) break;
        crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
        put(buffer.data(), got);
        if (progress_) progress_(got);
    }
    // The header is already out; a file that changed between the two passes
    // would leave an entry the stub rejects, so the whole archive fails.
    if (copied != e.size || crc != e.crc)
        throw ZipEntryChangedError("\"" + e.name + "\" changed while it was being packed");
}

void ZipWriter::addFile(std::string_view name, DosDateTime time, Stream& source, ZipMethod method) {
    beginEntry(name);
    if (name.back() == '/') throw Error("file entry names do not end with \"/\"");
    // The entry's data starts at the current position, not at the front of the source; the scratch
    // size and the second pass both count from here.
    const std::int64_t start = source.position();
    Entry e{std::string(name), time, ZipMethod::Stored, 0, 0, 0, kFileAttributes, 0};

    std::unique_ptr<Stream> packed;
    // One buffer for the whole archive: many small files must not pay for
    // a fresh megabyte each.
    if (buffer_.empty()) buffer_.resize(kBufferSize);
    std::vector<unsigned char>& buffer = buffer_;
    std::uint32_t crc = crc32(0, nullptr, 0);
    std::uint64_t size = 0;
    if (method == ZipMethod::Deflated) {
        if (!scratch_) throw Error("no scratch stream for deflated entries");
        packed = scratch_(static_cast<std::uint64_t>(source.size() - start));
        EntryEncoder encoder(*packed);
        for (;;) {
            const std::size_t got = source.read(buffer.data(), buffer.size());
            if (got == 0) break;
            crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
            size += got;
            // `size` alone is over the limit here, so the call throws and ends the reading early,
            // even if the data would have compressed to less.
            if (size > zip::kMaxArchiveSize) checkRoom(size);
            encoder.compress(buffer.data(), got);
            if (progress_) progress_(got);
        }
        encoder.finish();
        // Equal length counts as no gain. An empty file is stored too: even an empty deflate
        // stream takes 2 bytes, and 2 < 0 is false.
        if (encoder.bytesOut() < size) {
            e.method = ZipMethod::Deflated;
            e.compressedSize = static_cast<std::uint32_t>(encoder.bytesOut());
        } else {
            packed.reset();
        }
    } else {
        // Reads go on where the last one ended while the file still fits
        // the buffer, so a small file is read once and stored from memory.
        for (;;) {
            // After reads of 300 KiB and 200 KiB the buffer holds the whole 500 KiB file. Once it
            // is full, reading restarts at 0: a file of exactly 1 MiB then yields no more bytes
            // and stays intact, while a longer one overwrites the start and is left to
            // storeFrom().
            const std::size_t at = size < buffer.size() ? static_cast<std::size_t>(size) : 0;
            const std::size_t got = source.read(buffer.data() + at, buffer.size() - at);
            if (got == 0) break;
            crc = crc32(crc, buffer.data() + at, static_cast<uInt>(got));
            size += got;
            if (size > zip::kMaxArchiveSize) checkRoom(size);
        }
    }
    e.crc = crc;
    e.size = static_cast<std::uint32_t>(size);
    if (e.method == ZipMethod::Stored) e.compressedSize = e.size;

    // CRC and sizes are final, and nothing of this entry has reached the sink yet, so a failure up
    // to here leaves the archive unchanged.
    checkRoom(zip::kLocalHeaderSize + zip::kCentralHeaderSize + 2 * e.name.size() + e.compressedSize);
    e.localOffset = static_cast<std::uint32_t>(offset_);
    writeLocalHeader(e);
    if (packed) {
        // The encoder left the scratch stream at its end.
        packed->seek(0, SeekOrigin::Begin);
        std::uint64_t left = e.compressedSize;
        while (left > 0) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            packed->readExact(buffer.data(), want);
            put(buffer.data(), want);
            left -= want;
        }
    } else if (size <= buffer.size()) {
        put(buffer.data(), static_cast<std::size_t>(size));
        if (progress_) progress_(size);
    } else {
        storeFrom(source, start, e);
    }
    centralSize_ += zip::kCentralHeaderSize + e.name.size();
    entries_.push_back(std::move(e));
}

std::uint64_t ZipWriter::finish() {
    // A repeated call writes nothing and returns the same length.
    if (finished_) return offset_;
    const std::uint64_t centralOffset = offset_;
    for (const Entry& e : entries_) {
        Record r(zip::kCentralHeaderSize, zip::kCentralHeaderSignature, e.name);
        r.u16(zip::central::kVersionMadeBy, kVersion);  // MS-DOS host, 2.0
        storeEntryFields(r, zip::central::kEntryFields, e);
        r.u32(zip::central::kExternalAttributes, e.externalAttributes);
        r.u32(zip::central::kLocalHeaderOffset, e.localOffset);
        put(r.data(), r.size());
    }
    const std::uint64_t centralSize = offset_ - centralOffset;
    // Disk numbers and comment length keep the zeros of the constructor: one disk, no comment. An
    // archive without entries is this record alone, 22 bytes.
    Record end(zip::kEndRecordSize, zip::kEndRecordSignature);
    end.u16(zip::end::kDiskEntryCount, static_cast<std::uint32_t>(entries_.size()));
    end.u16(zip::end::kEntryCount, static_cast<std::uint32_t>(entries_.size()));
    end.u32(zip::end::kCentralSize, static_cast<std::uint32_t>(centralSize));
    end.u32(zip::end::kCentralOffset, static_cast<std::uint32_t>(centralOffset));
    put(end.data(), end.size());
    finished_ = true;
    return offset_;
}

}  // namespace sfx
