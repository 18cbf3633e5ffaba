// The file operations the package code needs, behind one interface so that
// the same inflation and extraction code runs on Win32 (the stub) and on
// POSIX (the packer's extract command, tests, fuzzers).
//
// Paths are always in Windows form: UTF-16 with "\" separators. The POSIX
// implementation maps "\" to "/" and encodes UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "package/stream.h"

namespace sfx {

// A broken-down local time as a DOS date/time carries it. Only valid
// calendar values reach the file system (the caller checks).
struct LocalTime {
    int year, month, day, hour, minute, second;
};

// A file just created for writing. Its times are set on the open handle
// after the last write: opening it a second time only to stamp it costs as
// much as writing a small file. A close after that keeps them.
class OutputFile : public Stream {
public:
    // Sets creation and last-write time from a local time.
    virtual void setTimes(const LocalTime& local) = 0;
};

// MS-DOS attribute bits that the extraction applies.
enum DosAttribute : std::uint32_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrFolder = 0x10,
    kAttrArchive = 0x20,
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens for reading; others may read but not write. Raises FileOpenError.
    virtual std::unique_ptr<Stream> openRead(const std::u16string& path) = 0;
    // Creates or truncates; read and write access; shared with nobody.
    // Raises FileCreateError with the system's text.
    virtual std::unique_ptr<OutputFile> createFile(const std::u16string& path) = 0;

    // True for an existing file (links followed); a folder does not count.
    virtual bool fileExists(const std::u16string& path) = 0;
    virtual bool folderExists(const std::u16string& path) = 0;
    // Creates one folder level. Returns false when it failed and the folder
    // does not exist either.
    virtual bool createFolder(const std::u16string& path) = 0;
    virtual bool deleteFile(const std::u16string& path) = 0;

    // Sets creation and last-write time from a local time; for folders,
    // which are not opened as files.
    virtual void setFileTimes(const std::u16string& path, const LocalTime& local) = 0;
    // Sets read-only, hidden, system and archive from DOS bits.
    virtual void setAttributes(const std::u16string& path, std::uint32_t dosAttributes) = 0;
};

}  // namespace sfx
