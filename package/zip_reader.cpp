#include "package/zip_reader.h"

#include <zlib.h>

#include <array>
#include <span>

#include "package/errors.h"
#include "package/dos_time.h"
#include "package/text.h"
#include "package/zip_central_directory.h"
#include "package/zip_extra_field.h"
#include "package/zip_method_name.h"
#include "package/zip_output_name.h"

namespace sfx {

namespace {

constexpr std::uint32_t kAppliedAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// The Info-ZIP Unicode Path block: version 1, CRC-32 of the header's raw
// name, then the name in UTF-8. A stale block (the raw name was changed by
// a tool that did not know the block) no longer matches and is ignored.
std::optional<std::u16string> unicodePathName(std::span<const unsigned char> extra,
                                              std::span<const unsigned char> rawName) {
    const auto block = zip::FindExtraField(extra, zip::kExtraUnicodePath);
    if (!block || block->size() < 5 || (*block)[0] != 1) return std::nullopt;
    const uLong rawCrc = crc32(crc32(0, nullptr, 0), rawName.data(), static_cast<uInt>(rawName.size()));
    if (zip::load32(block->data() + 1) != rawCrc) return std::nullopt;
    const auto utf8 = block->subspan(5);
    return utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

}  // namespace

ZipReader::ZipReader(FileSystem& fileSystem, NameDecoder decodeName)
    : fileSystem_(fileSystem), decodeName_(std::move(decodeName)) {}

ZipReader::~ZipReader() = default;

void ZipReader::open(const std::u16string& path) {
    close();
    std::unique_ptr<Stream> file = fileSystem_.openRead(path);
    ZipDirectory directory = ReadZipDirectory(*file, decodeName_);
    ZipNameIndex byName;
    byName.build(directory.entries);
    fileSize_ = static_cast<std::uint64_t>(file->size());
    file_ = std::move(file);
    directory_ = std::move(directory);
    byName_ = std::move(byName);
}

void ZipReader::close() {
    file_.reset();
    directory_ = {};
    byName_.clear();
    knownFolders_.clear();
    fileSize_ = 0;
}

void ZipReader::extract(std::u16string_view name, const std::u16string& folder) {
    const auto found = byName_.find(directory_.entries, name);
    if (!found) throw ZipError(kEntryNotFoundText);
    extractEntry(*found, folder);
}

ZipReader::LocalHeader ZipReader::readLocalHeader(const ZipEntry& entry) {
    std::array<unsigned char, zip::kLocalHeaderSize> h;
    std::vector<unsigned char> nameAndExtra;
    try {
        if (fileSize_ < h.size() || entry.localHeaderOffset > fileSize_ - h.size()) {
            throw ZipError(kZipReadErrorText);
        }
        file_->seek(static_cast<std::int64_t>(entry.localHeaderOffset), SeekOrigin::Begin);
        file_->readExact(h.data(), h.size());
        if (zip::load32(h.data()) != zip::kLocalHeaderSignature) throw ZipError(kBadLocalSignatureText);
        if (entry.method != zip::kMethodStored && entry.method != zip::kMethodDeflated) {
            throw ZipError(kUnsupportedMethodText + ZipMethodName(entry.method));
        }
        const std::size_t nameLength = zip::load16(&h[zip::local::kNameLength]);
        const std::size_t extraLength = zip::load16(&h[zip::local::kExtraLength]);
        nameAndExtra.resize(nameLength + extraLength);
        file_->readExact(nameAndExtra.data(), nameAndExtra.size());
        LocalHeader local;
        local.dataOffset = entry.localHeaderOffset + h.size() + nameAndExtra.size();
        const std::span<const unsigned char> all(nameAndExtra);
        local.zip64 = zip::load32(&h[zip::local::kCompressedSize]) == 0xFFFFFFFF ||
                      zip::load32(&h[zip::local::kSize]) == 0xFFFFFFFF ||
                      zip::FindExtraField(all.subspan(nameLength), zip::kExtraZip64).has_value();
        auto unicode = unicodePathName(all.subspan(nameLength), all.first(nameLength));
        local.outputName = unicode ? std::move(*unicode) : entry.name;
        return local;
    } catch (const ZipError&) {
        throw;
    } catch (const Error&) {
        throw ZipError(kZipReadErrorText);
    }
}

// A folder entry has nothing to decode: a name ending in "\", or the
// MS-DOS folder bit.
bool ZipReader::isFolderEntry(const ZipEntry& entry, const std::u16string& path) const {
    return path.empty() || path.back() == u'\\' || (entry.dosAttributes() & kAttrFolder) != 0;
}

// The folders an entry's name adds below the extraction folder, top down,
// stopping at the first that cannot be made: a name of thousands of levels
// then costs no more than the levels the file system accepts. A level that
// fails shows up as the creation error of the file below it; a folder entry
// is left as the system left it.
void ZipReader::ensureEntryFolders(const std::u16string& path, std::size_t nameStart, std::size_t end) {
    // The extraction folder itself; whether it could be made shows as the
    // creation error of the first file.
    CreateMissingFolders(fileSystem_, std::u16string_view(path).substr(0, nameStart), &knownFolders_);
    for (std::size_t at = nameStart + 1; at <= end; ++at) {
        if (at < end && path[at] != u'\\') continue;
        if (path[at - 1] == u'\\') continue;  // empty component, "a\\b"
        std::u16string level = path.substr(0, at);
        if (knownFolders_.contains(level)) continue;
        if (!fileSystem_.createFolder(level)) return;
        knownFolders_.insert(std::move(level));
    }
}

void ZipReader::applyAttributes(const ZipEntry& entry, const std::u16string& path) {
    if (entry.madeOnMsDos()) fileSystem_.setAttributes(path, entry.dosAttributes() & kAppliedAttributes);
}

void ZipReader::extractEntry(std::size_t index, const std::u16string& folder) {
    if (!file_) throw ZipError(kZipReadErrorText);
    const ZipEntry& entry = directory_.entries.at(index);
    const LocalHeader local = readLocalHeader(entry);
    const std::u16string path = EntryOutputPath(folder, local.outputName);
    // No password can be given, so there is nothing to try: refuse before
    // an existing file of that name is truncated.
    if (entry.encrypted()) throw ZipError(kEncryptedEntryText);

    const std::size_t nameStart = path.size() - local.outputName.size();
    const std::size_t lastBackslash = path.find_last_of(u'\\');
    const std::size_t parentEnd = lastBackslash == std::u16string::npos || lastBackslash < nameStart
                                      ? nameStart
                                      : lastBackslash;
    ensureEntryFolders(path, nameStart, parentEnd);
    const std::optional<LocalTime> time = DosToLocalTime(entry.dosDate, entry.dosTime);
    if (isFolderEntry(entry, path)) {
        if (path.empty() || path.back() == u'\\') return;
        ensureEntryFolders(path, nameStart, path.size());
        if (fileSystem_.folderExists(path)) {
            if (time) fileSystem_.setFileTimes(path, *time);
            applyAttributes(entry, path);
        }
        return;
    }

    {
        const std::unique_ptr<OutputFile> out = fileSystem_.createFile(path);
        try {
            file_->seek(static_cast<std::int64_t>(local.dataOffset), SeekOrigin::Begin);
        } catch (const Error&) {
            throw ZipError(kZipReadErrorText);
        }
        decoder_.decode(*file_, entry, *out);
        // Only once the data is all out and its CRC matched: a failed entry
        // keeps the times of its writing.
        if (time) out->setTimes(*time);
    }
    if (fileSystem_.fileExists(path)) applyAttributes(entry, path);
}

ZipReader::Verified ZipReader::verify(std::u16string_view name, Stream& data) {
    if (!file_) throw ZipError(kZipReadErrorText);
    const auto found = byName_.find(directory_.entries, name);
    if (!found) throw ZipError(kEntryNotFoundText);
    const ZipEntry& entry = directory_.entries[*found];
    LocalHeader local = readLocalHeader(entry);
    const std::u16string path = EntryOutputPath(u"", local.outputName);
    if (entry.encrypted()) throw ZipError(kEncryptedEntryText);
    if (!isFolderEntry(entry, path)) {
        try {
            file_->seek(static_cast<std::int64_t>(local.dataOffset), SeekOrigin::Begin);
        } catch (const Error&) {
            throw ZipError(kZipReadErrorText);
        }
        decoder_.decode(*file_, entry, data);
    }
    return {*found, std::move(local.outputName), local.dataOffset, local.zip64};
}

}  // namespace sfx
