/*
 * Walks a ZIP archive from its end record through the central directory to the local headers,
 * collecting findings as sentences in one list instead of stopping at the first. Damage that
 * leaves later offsets without meaning ends the check early, so the entry list may then be
 * partial. Compressed data is read last, and only if nothing was found before it, because that
 * pass relies on the offsets and sizes already checked. Headers go through a bounds-checked
 * reader, while entry data is streamed by one reusable inflater that compares sizes and CRC-32.
 */
#include "tools/sfxpack/zip_check.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "package/errors.h"
#include "package/text.h"
#include "package/zip_end_record.h"
#include "package/zip_records.h"
#include "package/zip_writer.h"
#include "tools/sfxpack/entry_names.h"
#include "package/little_endian.h"

namespace sfxpack {
namespace {

namespace zip = sfx::zip;

constexpr std::uint16_t kFlagStrongEncryption = 1u << 6;

// Each call seeks first, so headers can be read in any order. A range outside the file gives false
// without touching the stream.
struct Reader {
    sfx::Stream& s;
    std::uint64_t size;
    bool readAt(std::uint64_t offset, void* buffer, std::size_t count) {
        // The offset is tested first so that the subtraction cannot wrap. With size 100, offset 90
        // and count 20, 20 > 10 refuses the read.
        if (offset > size || count > size - offset) return false;
        s.seek(static_cast<std::int64_t>(offset), sfx::SeekOrigin::Begin);
        s.readExact(buffer, count);
        return true;
    }
};

// Walks the extra fields of a header: calls `visit(id, data, length)`.
template <typename Visit>
bool forEachExtra(const std::vector<unsigned char>& extra, Visit visit) {
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::uint16_t id = sfx::load16(&extra[at]);
        const std::uint16_t length = sfx::load16(&extra[at + 2]);
        if (at + 4 + length > extra.size()) return false;
        visit(id, &extra[at + 4], length);
        at += 4 + length;
    }
    // False also when 1 to 3 bytes are left over, too few for another id and length. One field of
    // length 5 fills 9 bytes and passes; 11 bytes would leave 2 and fail. An empty block passes
    // with no visits.
    return at == extra.size();
}

// One instance serves all entries in turn, so the inflate state and both buffers are allocated
// once.
class EntryVerifier {
public:
    EntryVerifier() {
        // Negative window bits select raw deflate, with no zlib header or trailer, which is how
        // ZIP stores it; 15 allows the full 32 KiB window.
        if (inflateInit2(&z_, -15) != Z_OK) throw sfx::ZlibError("insufficient memory");
    }
    ~EntryVerifier() { inflateEnd(&z_); }
    // A copy would share zlib's internal state, and both destructors would free it.
    EntryVerifier(const EntryVerifier&) = delete;
    EntryVerifier& operator=(const EntryVerifier&) = delete;

    // Returns a problem text, or empty.
    std::string verify(Reader& r, std::uint64_t dataAt, const CheckedEntry& e,
                       const std::function<void(std::uint64_t)>& progress) {
        inflateReset(&z_);
        std::uint64_t left = e.compressedSize;
        std::uint64_t produced = 0;
        std::uint32_t crc = crc32(0, nullptr, 0);
        // Stored data has no end marker, so it counts as ended from the start.
        bool ended = e.method == 0;
        r.s.seek(static_cast<std::int64_t>(dataAt), sfx::SeekOrigin::Begin);
        while (left > 0) {
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, in_.size()));
            r.s.readExact(in_.data(), piece);
            left -= piece;
            if (progress) progress(piece);
            if (e.method == 0) {
                crc = crc32(crc, in_.data(), static_cast<uInt>(piece));
                produced += piece;
                continue;
            }
            z_.next_in = in_.data();
            z_.avail_in = static_cast<uInt>(piece);
            // One input piece can fill the output buffer many times over, so it is fed until it is
            // used up or the deflate stream ends.
            while (z_.avail_in > 0 && !ended) {
                z_.next_out = out_.data();
                z_.avail_out = static_cast<uInt>(out_.size());
                const int rc = inflate(&z_, Z_NO_FLUSH);
                const std::size_t have = out_.size() - z_.avail_out;
                crc = crc32(crc, out_.data(), static_cast<uInt>(have));
                produced += have;
                // Z_BUF_ERROR only means that no progress was possible in this call, so it is not
                // treated as damage.
                if (rc == Z_STREAM_END) ended = true;
                else if (rc != Z_OK && rc != Z_BUF_ERROR) return "its deflate data is damaged (" + std::string(z_.msg ? z_.msg : "data error") + ")";
                // Tested after every buffer, so an entry that expands far beyond its declared size
                // is stopped at most 1 MiB past it.
                if (produced > e.size) return "it inflates to more than its size";
            }
        }
        // Output still held by zlib once all input is in.
        while (e.method == 8 && !ended) {
            // Each pass ends the stream, yields bytes or returns, so the loop finishes. A deflated
            // entry with no compressed bytes produces nothing here and is reported as ending
            // early.
            z_.next_out = out_.data();
            z_.avail_out = static_cast<uInt>(out_.size());
            z_.avail_in = 0;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            const std::size_t have = out_.size() - z_.avail_out;
            crc = crc32(crc, out_.data(), static_cast<uInt>(have));
            produced += have;
            if (rc == Z_STREAM_END) ended = true;
            else if (have == 0) return "its deflate data ends early";
            if (produced > e.size) return "it inflates to more than its size";
        }
        if (produced != e.size) return "its data does not have the size its header gives";
        if (crc != e.crc) return "its CRC-32 is wrong";
        return {};
    }

private:
    // Zeroed, so zlib finds null allocator pointers and uses its own defaults.
    z_stream z_{};
    std::vector<unsigned char> in_ = std::vector<unsigned char>(1 << 20);
    std::vector<unsigned char> out_ = std::vector<unsigned char>(1 << 20);
};

// Without a decoder, names lacking the UTF-8 flag pass through as raw bytes.
std::string bytesAsUtf8(const std::vector<unsigned char>& raw, bool utf8, const sfx::NameDecoder& oem) {
    const std::string bytes(raw.begin(), raw.end());
    if (utf8 || !oem) return bytes;
    return sfx::utf16ToUtf8(oem(bytes));
}

}  // namespace

// An empty problem list means the archive passed. The stream's position is moved and not put back.
ZipCheckResult CheckZipArchive(sfx::Stream& archive, const ZipCheckOptions& options) {
    ZipCheckResult result;
    Reader r{archive, static_cast<std::uint64_t>(archive.size())};
    result.archiveSize = r.size;
    auto& problems = result.problems;
    if (r.size > sfx::kMaxArchiveSize) problems.push_back("the archive is 2 GiB or larger");

    // The end record, found as the stub finds it.
    const std::optional<std::int64_t> endAt = sfx::FindEndRecord(archive, static_cast<std::int64_t>(r.size));
    if (!endAt) {
        problems.push_back("no end-of-central-directory record in the last 65,557 bytes: not a ZIP archive");
        return result;
    }
    const auto endOffset = static_cast<std::uint64_t>(*endAt);
    unsigned char endRecord[zip::kEndRecordSize];
    r.readAt(endOffset, endRecord, sizeof endRecord);
    const unsigned char* end = endRecord;
    const std::uint16_t disk = sfx::load16(end + 4), cdDisk = sfx::load16(end + 6);
    const std::uint16_t diskEntries = sfx::load16(end + 8), totalEntries = sfx::load16(end + 10);
    const std::uint32_t cdSize = sfx::load32(end + 12), cdOffset = sfx::load32(end + 16);
    const std::uint16_t commentLength = sfx::load16(end + 20);
    // The comment must reach exactly to the end of the file, so trailing bytes are reported too.
    if (endOffset + zip::kEndRecordSize + commentLength != r.size)
        problems.push_back("the end record's comment length does not match the end of the file");
    // A field with all bits set says the real value is in a ZIP64 record. The ZIP64 locator is 20
    // bytes long and sits directly before the end record, so its signature is looked for there as
    // well.
    if (totalEntries == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF ||
        (endOffset >= 20 && [&] {
            unsigned char sig[4];
            return r.readAt(endOffset - 20, sig, 4) && sfx::load32(sig) == zip::kZip64LocatorSignature;
        }())) {
        problems.push_back("the archive uses ZIP64 records");
        return result;
    }
    if (disk != 0 || cdDisk != 0 || diskEntries != totalEntries)
        problems.push_back("the archive spans several disks");
    // With a directory at 1000 of 200 bytes, the end record must be at 1200. A 50-byte prefix
    // moves it to 1250, and every stored offset would then be off by 50.
    if (std::uint64_t{cdOffset} + cdSize != endOffset) {
        problems.push_back("the central directory does not end at the end record: the archive has a prefix "
                           "or offsets not counted from its start");
        return result;
    }
    if (totalEntries > sfx::kMaxEntryCount) problems.push_back("the archive has 65,535 or more entries");

    std::uint64_t at = cdOffset;
    // Runs parallel to the result's entries: each entry pushed needs one offset pushed.
    std::vector<std::uint64_t> dataOffsets;
    for (std::uint32_t i = 0; i < totalEntries; ++i) {
        unsigned char h[46];
        if (!r.readAt(at, h, sizeof h) || sfx::load32(h) != zip::kCentralHeaderSignature) {
            problems.push_back("central header " + std::to_string(i + 1) + " is missing or damaged");
            return result;
        }
        CheckedEntry e;
        e.versionMadeBy = sfx::load16(h + 4);
        e.flags = sfx::load16(h + 8);
        e.method = sfx::load16(h + 10);
        // The date word at 14 goes before the time word at 12, the reverse of their order in the
        // header.
        e.time = {sfx::load16(h + 14), sfx::load16(h + 12)};
        e.crc = sfx::load32(h + 16);
        e.compressedSize = sfx::load32(h + 20);
        e.size = sfx::load32(h + 24);
        const std::uint16_t nameLength = sfx::load16(h + 28), extraLength = sfx::load16(h + 30), commentLen = sfx::load16(h + 32);
        e.externalAttributes = sfx::load32(h + 38);
        e.localOffset = sfx::load32(h + 42);
        std::vector<unsigned char> rawName(nameLength), extra(extraLength);
        if (!r.readAt(at + 46, rawName.data(), nameLength) || !r.readAt(at + 46 + nameLength, extra.data(), extraLength)) {
            problems.push_back("central header " + std::to_string(i + 1) + " is cut short");
            return result;
        }
        // The comment is skipped unread. A 5-byte name with no extra or comment puts the next
        // header 51 bytes on.
        at += 46 + nameLength + extraLength + commentLen;
        const bool utf8 = (e.flags & zip::kFlagUtf8) != 0;
        e.name = bytesAsUtf8(rawName, utf8, options.oemDecoder);
        const std::string who = "entry \"" + e.name + "\": ";

        bool zip64 = sfx::load16(h + 34) != 0 || e.compressedSize == 0xFFFFFFFF || e.size == 0xFFFFFFFF ||
                     e.localOffset == 0xFFFFFFFF;
        if (!forEachExtra(extra, [&](std::uint16_t id, const unsigned char*, std::uint16_t) {
                zip64 = zip64 || id == zip::kExtraZip64;
            }))
            problems.push_back(who + "its extra fields are damaged");
        if (zip64) problems.push_back(who + "it uses ZIP64 or several disks");
        // An encrypted entry gets this message alone, without a second one about its method.
        if (e.flags & (zip::kFlagEncrypted | kFlagStrongEncryption)) problems.push_back(who + "it is encrypted");
        else if (e.method != 0 && e.method != 8)
            problems.push_back(who + "compression method " + std::to_string(e.method) + " (only 0 and 8 are allowed)");
        if (auto why = CheckEntryName(e.name)) problems.push_back(who + "the name is refused: " + *why);
        if (!e.name.empty() && e.name.back() == '/' && (e.size != 0 || e.compressedSize != 0))
            problems.push_back(who + "a folder entry carries data");
        if (e.method == 0 && e.compressedSize != e.size) problems.push_back(who + "stored sizes differ");

        // The local header: its signature, and the Unicode Path the stub
        // would name the file after.
        unsigned char l[30];
        if (!r.readAt(e.localOffset, l, sizeof l) || sfx::load32(l) != zip::kLocalHeaderSignature) {
            problems.push_back(who + "its local header is missing or damaged");
            result.entries.push_back(std::move(e));
            // The 0 keeps the two lists aligned. It is never read, since the problem just recorded
            // rules out the data pass.
            dataOffsets.push_back(0);
            continue;
        }
        const std::uint16_t localNameLength = sfx::load16(l + 26), localExtraLength = sfx::load16(l + 28);
        std::vector<unsigned char> localName(localNameLength), localExtra(localExtraLength);
        r.readAt(e.localOffset + 30, localName.data(), localNameLength);
        r.readAt(e.localOffset + 30 + localNameLength, localExtra.data(), localExtraLength);
        bool localZip64 = sfx::load32(l + 18) == 0xFFFFFFFF || sfx::load32(l + 22) == 0xFFFFFFFF;
        forEachExtra(localExtra, [&](std::uint16_t id, const unsigned char* data, std::uint16_t length) {
            localZip64 = localZip64 || id == zip::kExtraZip64;
            // The field holds a version byte of 1, a CRC-32 in 4 bytes, then the path, so length
            // 12 gives a 7-byte path.
            if (id != zip::kExtraUnicodePath || length < 5 || data[0] != 1) return;
            // The CRC ties the path to the local header's plain name; after a rename that left the
            // field alone it no longer matches, and the path is ignored.
            if (sfx::load32(data + 1) != crc32(0, localName.data(), static_cast<uInt>(localName.size()))) return;
            e.unicodePath = std::string(data + 5, data + length);
        });
        if (localZip64 && !zip64) problems.push_back(who + "its local header uses ZIP64");
        if (e.unicodePath)
            if (auto why = CheckEntryName(*e.unicodePath))
                problems.push_back(who + "its Unicode path is refused: " + *why);
        // The local header's own lengths count here, as they may differ from the central ones. The
        // 64-bit constant keeps an offset near 4 GiB from wrapping past the next test.
        const std::uint64_t dataAt = e.localOffset + 30ull + localNameLength + localExtraLength;
        if (dataAt + e.compressedSize > cdOffset) problems.push_back(who + "its data runs into the central directory");
        dataOffsets.push_back(dataAt);
        result.entries.push_back(std::move(e));
    }
    // The directory's stated size was matched to the end record earlier; this shows that the
    // headers fill it exactly.
    if (at != endOffset) problems.push_back("the central directory's size does not match its headers");

    std::vector<std::string> names;
    for (const CheckedEntry& e : result.entries) names.push_back(e.name);
    if (auto clash = FindNameClash(names))
        problems.push_back("\"" + clash->first + "\" and \"" + clash->second +
                           "\" differ only in letter case (or a file stands where a folder is)");

    // With no problems so far, each entry's data is known to end at or before the central
    // directory. The condition is tested once, so one bad entry does not keep the others from
    // being verified.
    if (options.verifyData && problems.empty()) {
        EntryVerifier verifier;
        for (std::size_t i = 0; i < result.entries.size(); ++i) {
            const CheckedEntry& e = result.entries[i];
            const std::string why = verifier.verify(r, dataOffsets[i], e, options.progress);
            if (!why.empty()) problems.push_back("entry \"" + e.name + "\": " + why);
        }
    }
    return result;
}

}  // namespace sfxpack
