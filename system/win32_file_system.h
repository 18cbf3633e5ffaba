// FileSystem over the Win32 file API: what the stub's inflation and
// extraction use to write the working folder.
#pragma once

#include "package/file_system.h"

namespace sfx {

class Win32FileSystem final : public FileSystem {
public:
    // `sharing` is added to the sharing of every file opened or created:
    // the stub shares nothing beyond reading; the packer adds delete
    // sharing, so that a stopped run can remove the files it has open.
    explicit Win32FileSystem(unsigned long sharing = 0) : sharing_(sharing) {}

    std::unique_ptr<Stream> openRead(const std::u16string& path) override;
    // A read-only, hidden or system file of that name is not replaced:
    // creation fails with the system's "access denied" text.
    std::unique_ptr<OutputFile> createFile(const std::u16string& path) override;

    bool fileExists(const std::u16string& path) override;
    bool folderExists(const std::u16string& path) override;
    bool createFolder(const std::u16string& path) override;
    bool deleteFile(const std::u16string& path) override;

    // Both raise Error with the system's text. They work on folders as well.
    void setFileTimes(const std::u16string& path, const LocalTime& local) override;
    void setAttributes(const std::u16string& path, std::uint32_t dosAttributes) override;

private:
    unsigned long sharing_;
};

}  // namespace sfx
