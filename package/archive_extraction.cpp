#include "package/archive_extraction.h"

#include <cstdint>

#include "package/entry_status_text.h"
#include "package/errors.h"
#include "package/zip_end_record.h"

namespace sfx {

const char16_t kArchiveMissingLead[] =
    u"Das im Setup-Paket normalerweise enthaltene ZIP-Archiv ist nicht vorhanden.\nDie Datei ";
const char16_t kVirusScannerHint[] =
    u"Eventuell treibt hier ein übereifriger Virenkiller sein Unwesen (bitte deaktivieren), "
    u"oder die herunter geladene Installationsdatei ist defekt.";
const char16_t kArchiveInvalidText[] =
    u"Das im Setup-Paket enthaltene ZIP-Archiv ist ungültig.\n"
    u"Eventuell treibt hier ein übereifriger Virenkiller sein Unwesen (bitte deaktivieren), "
    u"oder die herunter geladene Installationsdatei ist defekt.";

namespace {

constexpr int kPauseBeforeEntryMs = 10;

// The host hears of the work inside each entry for as long as the loop runs.
class ChunkListener {
public:
    ChunkListener(ZipReader& reader, ExtractionHost& host) : reader_(reader) { reader_.setWorking(&host); }
    ~ChunkListener() { reader_.setWorking(nullptr); }
    ChunkListener(const ChunkListener&) = delete;
    ChunkListener& operator=(const ChunkListener&) = delete;

private:
    ZipReader& reader_;
};

void unpackAll(ZipReader& reader, ExtractionHost& host) {
    const ChunkListener listener(reader, host);
    host.setPosition(0);
    host.setMaximum(static_cast<std::int64_t>(reader.entryCount()));
    // The reader's own list, in central-directory order: it stays as it is
    // until the reader is closed, and a copy of every name would cost
    // memory in proportion to the entry count.
    const std::size_t count = reader.entryCount();
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string& name = reader.entry(i).name;
        host.setPosition(static_cast<std::int64_t>(i) + 1);
        host.setStatus(EntryStatusText(name));
        host.processMessages();
        host.pause(kPauseBeforeEntryMs);
        reader.extract(name, host.workingFolder());
    }
    reader.close();
}

// The archive is only an intermediate file, except a developer's own
// local archive, which must survive the run.
void cleanUp(FileSystem& fileSystem, ZipReader& reader, const std::u16string& zipPath,
             ExtractionHost& host) {
    reader.close();
    if (!host.keepArchive()) fileSystem.deleteFile(zipPath);
}

// After an error: the error is what the user must see; a second failure in
// the clean-up must not replace it.
void cleanUpAfterError(FileSystem& fileSystem, ZipReader& reader, const std::u16string& zipPath,
                       ExtractionHost& host) {
    try {
        cleanUp(fileSystem, reader, zipPath, host);
    } catch (...) {
    }
}

}  // namespace

std::u16string ArchiveMissingText(const std::u16string& zipPath) {
    return kArchiveMissingLead + zipPath + u" fehlt." + u"\n" + kVirusScannerHint;
}

ArchiveVerdict JudgeArchive(FileSystem& fileSystem, const std::u16string& zipPath) {
    if (!fileSystem.fileExists(zipPath)) return ArchiveVerdict::Missing;
    if (!IsValidZipFile(fileSystem, zipPath)) return ArchiveVerdict::Invalid;
    return ArchiveVerdict::Present;
}

std::u16string ArchiveVerdictText(ArchiveVerdict verdict, const std::u16string& zipPath) {
    return verdict == ArchiveVerdict::Missing ? ArchiveMissingText(zipPath) : kArchiveInvalidText;
}

bool CheckArchive(FileSystem& fileSystem, const std::u16string& zipPath, ExtractionHost& host) {
    const ArchiveVerdict verdict = JudgeArchive(fileSystem, zipPath);
    if (verdict == ArchiveVerdict::Present) return true;
    host.showMessage(ArchiveVerdictText(verdict, zipPath));
    return false;
}

void OpenArchive(ZipReader& reader, FileSystem& fileSystem, const std::u16string& zipPath, ExtractionHost& host,
                 VolumeSpaceSource& volume) {
    reader.open(zipPath);
    const auto space = volume.spaceFor(host.workingFolder());
    if (!space || EntriesFit(reader.directory().entries, *space)) return;
    cleanUpAfterError(fileSystem, reader, zipPath, host);
    throw StreamWriteError(volume.fullDiskText());
}

void UnpackArchive(ZipReader& reader, FileSystem& fileSystem, const std::u16string& zipPath, ExtractionHost& host) {
    try {
        unpackAll(reader, host);
    } catch (...) {
        cleanUpAfterError(fileSystem, reader, zipPath, host);
        throw;
    }
    cleanUp(fileSystem, reader, zipPath, host);
}

void UnpackArchive(FileSystem& fileSystem, const NameDecoder& decodeName, const std::u16string& zipPath,
                   ExtractionHost& host) {
    ZipReader reader(fileSystem, decodeName);
    reader.open(zipPath);
    UnpackArchive(reader, fileSystem, zipPath, host);
}

}  // namespace sfx
