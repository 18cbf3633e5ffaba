// The archive the run unpacks: first the checks that decide whether there is
// anything to unpack, then the unpacking of every entry into the working
// folder while the window shows progress, and the removal of the archive.
// The run ends the product's programs between the two.
#pragma once

#include <string>

#include "package/file_system.h"
#include "package/name_decoder.h"
#include "package/progress_display.h"
#include "package/volume_space.h"
#include "package/zip_reader.h"

namespace sfx {

// What the two steps need from the main window. The progress pair counts
// entries here.
class ExtractionHost : public ProgressDisplay {
public:
    virtual void showMessage(const std::u16string& text) = 0;  // plain modal dialog
    virtual void setStatus(const std::u16string& text) = 0;    // Label1
    virtual void processMessages() = 0;
    virtual void pause(int milliseconds) = 0;
    virtual std::u16string workingFolder() = 0;  // EditPath, read anew per entry
    // Asked in the clean-up, after the entries: false deletes the archive.
    virtual bool keepArchive() = 0;
};

extern const char16_t kArchiveMissingLead[];
extern const char16_t kArchiveInvalidText[];
extern const char16_t kVirusScannerHint[];

// The text shown when no file lies at `zipPath`.
std::u16string ArchiveMissingText(const std::u16string& zipPath);

// The archive checks before any entry is read, in their order. A file that
// cannot even be opened for the validity check raises its error.
enum class ArchiveVerdict { Present, Missing, Invalid };
ArchiveVerdict JudgeArchive(FileSystem& fileSystem, const std::u16string& zipPath);
// The message shown for Missing or Invalid.
std::u16string ArchiveVerdictText(ArchiveVerdict verdict, const std::u16string& zipPath);

// True when a file lies at `zipPath` and passes the validity check. False
// after the matching message has been shown; the caller then ends the
// process.
bool CheckArchive(FileSystem& fileSystem, const std::u16string& zipPath, ExtractionHost& host);

// Reads the central directory of `zipPath` into `reader`; errors of the
// opening leave at once and the archive stays. Then the room the entries
// take is compared with the room the volume of the host's working folder
// has left: too little leaves after the clean-up (the archive released,
// then deleted unless the host keeps it) with the StreamWriteError that
// writing the entries there would have raised. A volume the system says
// nothing about is not judged.
void OpenArchive(ZipReader& reader, FileSystem& fileSystem, const std::u16string& zipPath, ExtractionHost& host,
                 VolumeSpaceSource& volume);

// Unpacks every entry of the open `reader` in central-directory order.
// Errors of an entry leave after the clean-up.
void UnpackArchive(ZipReader& reader, FileSystem& fileSystem, const std::u16string& zipPath, ExtractionHost& host);

// Opens, without judging the room, and unpacks.
void UnpackArchive(FileSystem& fileSystem, const NameDecoder& decodeName, const std::u16string& zipPath,
                   ExtractionHost& host);

}  // namespace sfx
