/*
 * Wraps one owned file descriptor as a stream: the two factories open it, each operation maps to a
 * single system call, and the destructor closes it. Reads and writes share the descriptor's one
 * file offset, which seek moves. Failed calls become exceptions, most of them carrying the text
 * for errno.
 */
#include "package/posix/posix_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "package/errors.h"
#include "package/posix/posix_local_time.h"

namespace sfx {

std::unique_ptr<PosixFileStream> PosixFileStream::openRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileOpenError(path, std::strerror(errno));
    // From here the stream owns fd, so the throws below close it. Their text is built from errno
    // before that close runs.
    auto stream = std::make_unique<PosixFileStream>(fd);
    struct stat st{};
    if (::fstat(fd, &st) != 0) throw FileOpenError(path, std::strerror(errno));
    // Opening a folder with O_RDONLY succeeds on POSIX and only a later read would fail, so it is
    // refused here.
    if (S_ISDIR(st.st_mode)) throw FileOpenError(path, std::strerror(EISDIR));
    return stream;
}

std::unique_ptr<PosixFileStream> PosixFileStream::create(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw FileCreateError(path, std::strerror(errno));
    return std::make_unique<PosixFileStream>(fd);
}

PosixFileStream::~PosixFileStream() { ::close(fd_); }

std::size_t PosixFileStream::read(void* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, count);
        if (got >= 0) return static_cast<std::size_t>(got);
        // A signal that arrives before any byte has moved gives EINTR; the call is simply
        // repeated. A short count is returned as it is.
        if (errno != EINTR) throw StreamReadError();
    }
}

std::size_t PosixFileStream::write(const void* buffer, std::size_t count) {
    for (;;) {
        const ssize_t put = ::write(fd_, buffer, count);
        if (put >= 0) return static_cast<std::size_t>(put);
        if (errno != EINTR) throw StreamWriteError(std::strerror(errno));
    }
}

std::int64_t PosixFileStream::seek(std::int64_t offset, SeekOrigin origin) {
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0) throw Error(std::strerror(errno));
    return at;
}

void PosixFileStream::setSize(std::int64_t newSize) {
    if (::ftruncate(fd_, static_cast<off_t>(newSize)) != 0) throw StreamWriteError(std::strerror(errno));
}

void PosixFileStream::setTimes(const LocalTime& local) {
    const std::time_t when = PosixTimeFromLocal(local);
    // Access time first, then modification time, both in whole seconds.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    if (::futimens(fd_, times) != 0) throw Error(std::strerror(errno));
}

}  // namespace sfx
