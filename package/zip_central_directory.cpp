/*
 * Turns a ZIP archive's central directory into a list of entries plus the facts about where that
 * directory lies. ReadZipDirectory has locateDirectory find the end record, which hands over to
 * readZip64Location when a classic field is all ones. It then checks the resulting offset and
 * count against the file before it reserves memory, and reads the headers one after another. Each
 * header's all-ones fields are widened by widenFromZip64 before the entry is stored. Structural
 * faults end in a ZipError, whichever layer noticed them.
 */
#include "package/zip_central_directory.h"

#include <array>
#include <limits>
#include <span>

#include "package/buffered_input.h"
#include "package/cp437.h"
#include "package/errors.h"
#include "package/text.h"
#include "package/zip_end_record.h"
#include "package/zip_extra_field.h"

namespace sfx {

namespace {

constexpr std::uint32_t kAllOnes32 = 0xFFFFFFFF;

[[noreturn]] void fail() { throw ZipError(kZipReadErrorText); }

struct DirectoryLocation {
    std::uint64_t entryCount;
    std::uint64_t offset;
};

// The ZIP64 locator is expected directly before the classic end record. It holds the offset of the
// ZIP64 end record, which in turn gives the 64-bit entry count and directory offset, so two seeks
// and two signature checks are needed.
DirectoryLocation readZip64Location(Stream& file, std::int64_t endRecordAt) {
    if (endRecordAt < static_cast<std::int64_t>(zip::kZip64LocatorSize)) fail();
    std::array<unsigned char, zip::kZip64LocatorSize> locator;
    file.seek(endRecordAt - static_cast<std::int64_t>(locator.size()), SeekOrigin::Begin);
    file.readExact(locator.data(), locator.size());
    if (zip::load32(locator.data()) != zip::kZip64LocatorSignature) fail();
    const std::uint64_t recordAt = zip::load64(&locator[zip::zip64locator::kEndRecordOffset]);
    // Also keeps the cast to a signed offset below from turning negative, since endRecordAt itself
    // is a valid signed position.
    if (recordAt > static_cast<std::uint64_t>(endRecordAt)) fail();

    std::array<unsigned char, zip::kZip64EndRecordSize> record;
    file.seek(static_cast<std::int64_t>(recordAt), SeekOrigin::Begin);
    file.readExact(record.data(), record.size());
    if (zip::load32(record.data()) != zip::kZip64EndRecordSignature) fail();
    return {zip::load64(&record[zip::zip64end::kEntryCount]),
            zip::load64(&record[zip::zip64end::kCentralOffset])};
}

// Returns the count and offset needed for reading, and on the way fills in the fields of
// `directory` that describe the end record. Those are set before the ZIP64 branch, so they hold
// the classic record's values even when the location comes from the ZIP64 one.
DirectoryLocation locateDirectory(Stream& file, std::int64_t fileSize, ZipDirectory& directory) {
    const auto found = FindEndRecord(file, fileSize);
    if (!found) fail();
    const std::int64_t endRecordAt = *found;
    directory.endRecordAt = static_cast<std::uint64_t>(endRecordAt);
    std::array<unsigned char, zip::kEndRecordSize> record;
    file.seek(endRecordAt, SeekOrigin::Begin);
    file.readExact(record.data(), record.size());
    const std::uint16_t count = zip::load16(&record[zip::end::kEntryCount]);
    const std::uint32_t size = zip::load32(&record[zip::end::kCentralSize]);
    const std::uint32_t offset = zip::load32(&record[zip::end::kCentralOffset]);
    directory.centralSize = size;
    directory.commentLength = zip::load16(&record[zip::end::kCommentLength]);
    // A single-volume archive has zero for both disk numbers and the same count for this disk as
    // for the whole. This is recorded, not refused, here.
    directory.spanned = zip::load16(&record[zip::end::kDisk]) != 0 ||
                        zip::load16(&record[zip::end::kCentralDisk]) != 0 ||
                        zip::load16(&record[zip::end::kDiskEntryCount]) != count;
    // All ones in a classic field means the real value did not fit and is in the ZIP64 record. One
    // such field is enough to take both count and offset from there.
    if (count == 0xFFFF || size == kAllOnes32 || offset == kAllOnes32) {
        directory.zip64 = true;
        return readZip64Location(file, endRecordAt);
    }
    return {count, offset};
}

// Replaces the classic fields that are all ones, in the order the ZIP64
// extra block stores them.
void widenFromZip64(ZipEntry& entry, std::uint32_t size, std::uint32_t compressedSize,
                    std::uint32_t offset, std::span<const unsigned char> extra) {
    // The usual case: the classic values already in the entry are final, and no extra block is
    // required.
    if (size != kAllOnes32 && compressedSize != kAllOnes32 && offset != kAllOnes32) return;
    const auto block = zip::FindExtraField(extra, zip::kExtraZip64);
    if (!block) fail();
    std::size_t at = 0;
    auto next = [&]() {
        // `at` never passes the block's size, so the subtraction cannot wrap.
        if (block->size() - at < 8) fail();
        const std::uint64_t value = zip::load64(block->data() + at);
        at += 8;
        return value;
    };
    // The block holds values just for the fields that are all ones, so each next() must stay
    // behind its own test. If size and offset are all ones but compressedSize is 1000, the first
    // eight bytes are the size, the next eight the offset, and 1000 stays.
    if (size == kAllOnes32) entry.size = next();
    if (compressedSize == kAllOnes32) entry.compressedSize = next();
    if (offset == kAllOnes32) entry.localHeaderOffset = next();
}

}  // namespace

ZipDirectory ReadZipDirectory(Stream& file, const NameDecoder& decodeName) {
    try {
        const std::int64_t fileSize = file.size();
        if (fileSize <= 0) fail();
        ZipDirectory directory;
        const DirectoryLocation where = locateDirectory(file, fileSize, directory);
        const auto endRecordAt = static_cast<std::int64_t>(directory.endRecordAt);
        // The directory lies before the end record, and every header takes at
        // least 46 bytes: this bounds the count before anything is reserved.
        if (where.offset > static_cast<std::uint64_t>(endRecordAt)) fail();
        const std::uint64_t room = static_cast<std::uint64_t>(endRecordAt) - where.offset;
        // Dividing the room avoids the overflow that multiplying a claimed 64-bit count could
        // cause. With 1000 bytes of room, at most 1000 / 46 = 21 entries pass.
        if (where.entryCount > room / zip::kCentralHeaderSize) fail();

        directory.centralOffset = where.offset;
        // Starts at the first header and grows by the full length of each one read, so with no
        // entries it equals centralOffset.
        directory.centralEnd = where.offset;
        std::vector<ZipEntry>& entries = directory.entries;
        entries.reserve(static_cast<std::size_t>(where.entryCount));
        file.seek(static_cast<std::int64_t>(where.offset), SeekOrigin::Begin);
        BufferedInput input(file);
        std::array<unsigned char, zip::kCentralHeaderSize> h;
        // Kept outside the loop so their storage is reused from header to header. Their lengths
        // are 16-bit fields, so neither exceeds 65535 bytes.
        std::string rawName;
        std::vector<unsigned char> extra;
        for (std::uint64_t i = 0; i < where.entryCount; ++i) {
            input.readExact(h.data(), h.size());
            if (zip::load32(h.data()) != zip::kCentralHeaderSignature) {
                throw ZipError(kBadCentralSignatureText);
            }
            ZipEntry e;
            e.versionMadeBy = zip::load16(&h[zip::central::kVersionMadeBy]);
            e.flags = zip::load16(&h[zip::central::kFlags]);
            e.method = zip::load16(&h[zip::central::kMethod]);
            e.dosTime = zip::load16(&h[zip::central::kTime]);
            e.dosDate = zip::load16(&h[zip::central::kDate]);
            e.crc = zip::load32(&h[zip::central::kCrc]);
            e.externalAttributes = zip::load32(&h[zip::central::kExternalAttributes]);
            const std::uint32_t compressedSize = zip::load32(&h[zip::central::kCompressedSize]);
            const std::uint32_t size = zip::load32(&h[zip::central::kSize]);
            const std::uint32_t offset = zip::load32(&h[zip::central::kLocalHeaderOffset]);
            e.compressedSize = compressedSize;
            e.size = size;
            e.localHeaderOffset = offset;

            // Name, extra field and comment follow the fixed header in this order. All three must
            // be consumed, the unused comment too, or the next header would be read from the wrong
            // place.
            rawName.resize(zip::load16(&h[zip::central::kNameLength]));
            input.readExact(rawName.data(), rawName.size());
            extra.resize(zip::load16(&h[zip::central::kExtraLength]));
            input.readExact(extra.data(), extra.size());
            const std::uint16_t commentLength = zip::load16(&h[zip::central::kCommentLength]);
            input.skip(commentLength);
            directory.centralEnd += h.size() + rawName.size() + extra.size() + commentLength;

            widenFromZip64(e, size, compressedSize, offset, extra);
            // Set by the mere presence of a ZIP64 block, even when no classic field was all ones
            // and widenFromZip64 took nothing from it.
            e.zip64OrSpanned = zip::load16(&h[zip::central::kDiskStart]) != 0 ||
                               zip::FindExtraField(extra, zip::kExtraZip64).has_value();
            if ((e.flags & zip::kFlagUtf8) != 0) {
                e.name = utf8ToUtf16(rawName);
            } else {
                // Without a decoder from the caller, names lacking the UTF-8 flag are read as code
                // page 437.
                e.name = decodeName ? decodeName(rawName) : DecodeCp437(rawName);
            }
            entries.push_back(std::move(e));
        }
        return directory;
    } catch (const ZipError&) {
        // Must be caught ahead of Error, so that the bad-signature message reaches the caller and
        // is not replaced by the general one.
        throw;
    } catch (const Error&) {
        // Short reads and failed seeks: the directory is not where the end
        // record says.
        fail();
    }
}

}  // namespace sfx
