#include "tools/sfxpack/packing/zip_check.h"

#include <algorithm>

#include "package/archive_extraction.h"
#include "package/errors.h"
#include "package/number_text.h"
#include "package/text.h"
#include "package/zip_reader.h"
#include "package/zip_records.h"
#include "tools/sfxpack/payload/entry_names.h"
#include "tools/sfxpack/files/read_ahead_file_system.h"

namespace sfxpack {
namespace {

// Where decoded entry data goes: nowhere. Progress is told in archive
// bytes, each entry's decoded bytes scaled to its compressed size, so that
// the bar's total is the archive's length.
class DiscardStream final : public sfx::Stream {
public:
    DiscardStream(const std::function<void(std::uint64_t)>& progress, const std::atomic<bool>* cancel)
        : progress_(progress), cancel_(cancel) {}
    void beginEntry(const sfx::ZipEntry& entry) {
        entry_ = &entry;
        decoded_ = reported_ = 0;
    }
    std::size_t read(void*, std::size_t) override { return 0; }
    std::size_t write(const void*, std::size_t count) override {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw ZipCheckCancelled();
        decoded_ += count;
        if (progress_ && entry_ && entry_->size > 0) {
            const auto share = static_cast<std::uint64_t>(static_cast<long double>(decoded_) *
                                                          entry_->compressedSize / entry_->size);
            if (share > reported_) progress_(share - reported_);
            reported_ = std::max(reported_, share);
        }
        return count;
    }
    std::int64_t seek(std::int64_t, sfx::SeekOrigin) override { return 0; }

private:
    const std::function<void(std::uint64_t)>& progress_;
    const std::atomic<bool>* cancel_;
    const sfx::ZipEntry* entry_ = nullptr;
    std::uint64_t decoded_ = 0;
    std::uint64_t reported_ = 0;
};

// The installer's message as far as its first line: the rest of its boxes
// is advice for the user at the machine.
std::string installerStops(std::string_view text) {
    return "the installer stops with \"" + std::string(text.substr(0, text.find('\n'))) + "\"";
}

void checkDirectory(const sfx::ZipDirectory& d, ZipCheckResult& result) {
    auto& refusals = result.refusals;
    if (result.archiveSize > sfx::zip::kMaxArchiveSize) refusals.push_back(ArchiveTooLargeText());
    if (d.zip64) refusals.push_back("the archive uses ZIP64 records");
    if (d.spanned) refusals.push_back("the archive spans several disks");
    if (d.centralOffset + d.centralSize != d.endRecordAt) {
        refusals.push_back("the central directory does not end at the end record: the archive has a prefix "
                           "or offsets not counted from its start");
    } else if (d.centralEnd != d.endRecordAt) {
        refusals.push_back("the central directory's size does not match its headers");
    }
    if (d.endRecordAt + sfx::zip::kEndRecordSize + d.commentLength != result.archiveSize)
        refusals.push_back("the end record's comment length does not match the end of the file");
    if (d.entries.size() > sfx::zip::kMaxEntryCount)
        refusals.push_back("the archive has " + sfx::GroupedDecimal(sfx::zip::kMaxEntryCount + 1) + " or more entries");
}

// The packer's rules for one entry the installer unpacks.
void checkEntry(const CheckedEntry& c, const sfx::ZipReader::Verified& v, const sfx::ZipDirectory& d,
                ZipCheckResult& result) {
    const std::string who = "entry \"" + c.name + "\": ";
    const sfx::ZipEntry& e = c.entry;
    const std::string& output = c.outputName ? *c.outputName : c.name;
    if (auto why = CheckWindowsPathLength(output)) {
        // Windows refuses the path on every machine.
        result.failures.push_back(who + *why);
        return;
    }
    if (auto why = CheckEntryName(c.name)) result.refusals.push_back(who + "the name is refused: " + *why);
    if (c.outputName)
        if (auto why = CheckEntryName(*c.outputName))
            result.refusals.push_back(who + "its Unicode path is refused: " + *why);
    if (e.zip64OrSpanned || v.localZip64) result.refusals.push_back(who + "it uses ZIP64 or several disks");
    if (!c.name.empty() && c.name.back() == '/' && (e.size != 0 || e.compressedSize != 0))
        result.refusals.push_back(who + "a folder entry carries data");
    if (e.method == sfx::zip::kMethodStored && e.compressedSize != e.size)
        result.refusals.push_back(who + "stored sizes differ");
    if (v.dataOffset + e.compressedSize > d.centralOffset)
        result.refusals.push_back(who + "its data runs into the central directory");
}

}  // namespace

std::string ArchiveTooLargeText() {
    return "the archive is " + std::to_string(sfx::zip::kArchiveSizeLimitGiB) + " GiB or larger";
}

ZipCheckResult CheckZipArchive(sfx::FileSystem& system, const std::u16string& path, const ZipCheckOptions& options) {
    ReadAheadFileSystem fileSystem(system);
    ZipCheckResult result;
    try {
        // The installer's order: present, valid, opened, then entry by entry.
        const sfx::ArchiveVerdict verdict = sfx::JudgeArchive(fileSystem, path);
        if (verdict != sfx::ArchiveVerdict::Present) {
            const std::string why = verdict == sfx::ArchiveVerdict::Missing
                                        ? "there is no archive"
                                        : "no end-of-central-directory record in the last " +
                                              sfx::GroupedDecimal(sfx::zip::kEndRecordSearchSpan) + " bytes";
            result.failures.push_back(installerStops(sfx::utf16ToUtf8(sfx::ArchiveVerdictText(verdict, path))) +
                                      ": " + why);
            return result;
        }
        result.archiveSize = static_cast<std::uint64_t>(fileSystem.openRead(path)->size());
    } catch (const sfx::Error& e) {
        result.failures.push_back(installerStops(e.what()));
        return result;
    }
    sfx::ZipReader reader(fileSystem, options.oemDecoder);
    try {
        reader.open(path);
    } catch (const sfx::Error& e) {
        result.failures.push_back(installerStops(e.what()));
        return result;
    }
    const sfx::ZipDirectory& directory = reader.directory();
    checkDirectory(directory, result);

    DiscardStream sink(options.progress, options.cancel);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < reader.entryCount(); ++i) {
        if (options.cancel && options.cancel->load(std::memory_order_relaxed)) throw ZipCheckCancelled();
        CheckedEntry c{reader.entry(i), sfx::utf16ToUtf8(reader.entry(i).name), std::nullopt};
        names.push_back(c.name);
        try {
            // By name, as the installer asks for each entry.
            sink.beginEntry(reader.entry(i));
            const sfx::ZipReader::Verified v = reader.verify(c.entry.name, sink);
            const std::string output = sfx::utf16ToUtf8(v.outputName);
            if (output != c.name) c.outputName = output;
            checkEntry(c, v, directory, result);
        } catch (const sfx::Error& e) {
            result.failures.push_back("entry \"" + c.name + "\": " + installerStops(e.what()));
        }
        result.entries.push_back(std::move(c));
    }
    for (const auto& [first, second] : FindNameClashes(names))
        result.refusals.push_back("\"" + first + "\" and \"" + second +
                                  "\" differ only in letter case (or a file stands where a folder is)");
    return result;
}

}  // namespace sfxpack
