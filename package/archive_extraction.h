// The extraction phase of the setup run: check the inflated archive, end
// the product's programs, unpack every entry into the working folder while
// the window shows progress, then remove the archive.
#pragma once

#include <cstdint>
#include <string>

#include "package/file_system.h"
#include "package/name_decoder.h"

namespace sfx {

enum class ExtractionOutcome { Done, ArchiveMissing, ArchiveInvalid };

// What the phase needs from the main window and the machine.
class ExtractionHost {
public:
    virtual ~ExtractionHost() = default;
    virtual void showMessage(const std::u16string& text) = 0;  // plain modal dialog
    virtual void setProgressMaximum(std::int64_t maximum) = 0;
    virtual void setProgressPosition(std::int64_t position) = 0;
    virtual void setStatus(const std::u16string& text) = 0;  // Label1
    virtual void processMessages() = 0;
    virtual void pause(int milliseconds) = 0;
    virtual void terminateProductPrograms() = 0;  // kProductImageNames, in order
    virtual bool isDeveloperMachine() = 0;        // asked again in the cleanup
    virtual std::u16string workingFolder() = 0;   // EditPath, read anew per entry
};

extern const char16_t kArchiveMissingLead[];
extern const char16_t kArchiveInvalidText[];
extern const char16_t kVirusScannerHint[];

// The text shown when no file lies at `zipPath`.
std::u16string ArchiveMissingText(const std::u16string& zipPath);

// ArchiveMissing and ArchiveInvalid come after their message has been
// shown; the caller then ends the process. Errors of the opening leave at
// once; errors of an entry leave after the cleanup (the archive released,
// then deleted unless this is a developer machine).
ExtractionOutcome ExtractArchive(FileSystem& fileSystem, const NameDecoder& decodeName,
                                 const std::u16string& zipPath, ExtractionHost& host);

}  // namespace sfx
