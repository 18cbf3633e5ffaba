/*
 * Carries out file system requests by turning each Windows-style path into a native one and making
 * the matching POSIX call. No state is kept between calls, so each answer reflects the disk at
 * that moment. Queries and deletion report failure as false, while opening, creating and changing
 * times or attributes throw.
 */
#include "package/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "package/errors.h"
#include "package/posix/posix_file_stream.h"
#include "package/posix/posix_local_time.h"
#include "package/text.h"

namespace sfx {

namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// Follows symbolic links, so the callers judge the link's target. On failure errno is left for the
// caller to report.
bool statPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

}  // namespace

std::string PosixPath(std::u16string_view windowsPath) {
    std::string path = utf16ToUtf8(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::unique_ptr<Stream> PosixFileSystem::openRead(const std::u16string& path) {
    return PosixFileStream::openRead(PosixPath(path));
}

std::unique_ptr<OutputFile> PosixFileSystem::createFile(const std::u16string& path) {
    const std::string native = PosixPath(path);
    struct stat st{};
    // Tested by mode bits because open would let root truncate a 0444 file. A missing file passes
    // and is created; a folder passes too and fails in create.
    if (statPath(native, st) && S_ISREG(st.st_mode) && (st.st_mode & kAnyWrite) == 0) {
        throw FileCreateError(native, std::strerror(EACCES));
    }
    return PosixFileStream::create(native);
}

bool PosixFileSystem::fileExists(const std::u16string& path) {
    struct stat st{};
    return statPath(PosixPath(path), st) && S_ISREG(st.st_mode);
}

bool PosixFileSystem::folderExists(const std::u16string& path) {
    struct stat st{};
    return statPath(PosixPath(path), st) && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::createFolder(const std::u16string& path) {
    // mkdir also fails when the path exists, so an existing folder still counts as success. A
    // missing parent gives false.
    return ::mkdir(PosixPath(path).c_str(), 0777) == 0 || folderExists(path);
}

bool PosixFileSystem::deleteFile(const std::u16string& path) { return ::unlink(PosixPath(path).c_str()) == 0; }

void PosixFileSystem::setFileTimes(const std::u16string& path, const LocalTime& local) {
    const std::time_t when = PosixTimeFromLocal(local);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    if (::utimensat(AT_FDCWD, PosixPath(path).c_str(), times, 0) != 0) throw Error(std::strerror(errno));
}

void PosixFileSystem::setAttributes(const std::u16string& path, std::uint32_t dosAttributes) {
    if ((dosAttributes & kAttrReadOnly) == 0) return;
    const std::string native = PosixPath(path);
    struct stat st{};
    if (!statPath(native, st)) throw Error(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return;
    // The file type bits in st_mode are masked off and the rest kept: 0100644 becomes 0444.
    // createFile then refuses to replace the file.
    if (::chmod(native.c_str(), st.st_mode & ~kAnyWrite & 07777) != 0) throw Error(std::strerror(errno));
}

}  // namespace sfx
