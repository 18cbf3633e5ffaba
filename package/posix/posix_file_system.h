// FileSystem over POSIX calls. Paths arrive in Windows form and are mapped
// by PosixPath: "\" becomes "/", so a drive-less absolute "\tmp\x" is
// "/tmp/x"; paths already written with "/" pass unchanged.
#pragma once

#include <string>
#include <string_view>

#include "package/file_system.h"

namespace sfx {

std::string PosixPath(std::u16string_view windowsPath);

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<Stream> openRead(const std::u16string& path) override;
    // A file without any write permission is not replaced: creation fails
    // with the "permission denied" text, as the read-only attribute makes
    // it fail on Windows (where even administrators cannot truncate it).
    std::unique_ptr<OutputFile> createFile(const std::u16string& path) override;

    bool fileExists(const std::u16string& path) override;
    bool folderExists(const std::u16string& path) override;
    bool createFolder(const std::u16string& path) override;
    bool deleteFile(const std::u16string& path) override;

    // Last-write and last-access time; Linux keeps no settable creation
    // time. Raises Error with the system's text.
    void setFileTimes(const std::u16string& path, const LocalTime& local) override;
    // Read-only clears the write permissions of a file; folders, and the
    // other bits, have no POSIX counterpart worth imitating.
    void setAttributes(const std::u16string& path, std::uint32_t dosAttributes) override;
};

}  // namespace sfx
