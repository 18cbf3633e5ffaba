#include "tools/sfxpack/files/file_stream.h"
#include "tools/sfxpack/console/command_line.h"

#include <cerrno>
#include <cstring>

#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/files/open_file.h"

#ifdef _WIN32
#include <io.h>
#define SFXPACK_SEEK _fseeki64
#define SFXPACK_TELL _ftelli64
#else
#include <unistd.h>
#define SFXPACK_SEEK fseeko
#define SFXPACK_TELL ftello
#endif

namespace sfxpack {

std::string SystemReason(int error) { return std::strerror(error); }

std::unique_ptr<FileStream> FileStream::openRead(const std::filesystem::path& path) {
    std::FILE* f = OpenFile(path, "rb");
    if (!f) throw FileError("open", Utf8Of(path), ErrnoCode(errno));
    return std::unique_ptr<FileStream>(new FileStream(f, Utf8Of(path)));
}

std::unique_ptr<FileStream> FileStream::createNew(const std::filesystem::path& path, const std::string& shownAs) {
    std::FILE* f = OpenFile(path, "w+bx");
    if (!f) {
        if (errno == EEXIST) return nullptr;
        throw FileError("create", shownAs, ErrnoCode(errno));
    }
    return std::unique_ptr<FileStream>(new FileStream(f, shownAs));
}

FileStream::~FileStream() {
    if (file_) std::fclose(file_);
}

std::size_t FileStream::read(void* buffer, std::size_t count) {
    const std::size_t got = std::fread(buffer, 1, count, file_);
    if (got == 0 && std::ferror(file_)) throw FileError("read", shownAs_, ErrnoCode(errno));
    return got;
}

std::size_t FileStream::write(const void* buffer, std::size_t count) {
    const std::size_t put = std::fwrite(buffer, 1, count, file_);
    if (put < count) throw FileError("write", shownAs_, ErrnoCode(errno));
    return put;
}

std::int64_t FileStream::seek(std::int64_t offset, sfx::SeekOrigin origin) {
    const int whence = origin == sfx::SeekOrigin::Begin     ? SEEK_SET
                       : origin == sfx::SeekOrigin::Current ? SEEK_CUR
                                                            : SEEK_END;
    if (!(origin == sfx::SeekOrigin::Current && offset == 0) && SFXPACK_SEEK(file_, offset, whence) != 0)
        throw FileError("seek in", shownAs_, ErrnoCode(errno));
    return SFXPACK_TELL(file_);
}

void FileStream::setSize(std::int64_t newSize) {
    std::fflush(file_);
#ifdef _WIN32
    const bool ok = _chsize_s(_fileno(file_), newSize) == 0;
#else
    const bool ok = ftruncate(fileno(file_), newSize) == 0;
#endif
    if (!ok) throw FileError("write", shownAs_, ErrnoCode(errno));
}

void FileStream::close() {
    std::FILE* f = file_;
    file_ = nullptr;
    const bool flushed = std::fflush(f) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(f) == 0;
    if (!flushed || !closed) throw FileError("write", shownAs_, ErrnoCode(flushed ? errno : flushError));
}

}  // namespace sfxpack
