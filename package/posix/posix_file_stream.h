// A Stream over a POSIX file descriptor, for the packer, the native tests
// and the fuzzers. Paths here are native (UTF-8, "/").
#pragma once

#include <memory>
#include <string>

#include "package/file_system.h"

namespace sfx {

class PosixFileStream final : public OutputFile {
public:
    // Read-only. Raises FileOpenError with the system's text (a folder
    // counts as not openable).
    static std::unique_ptr<PosixFileStream> openRead(const std::string& path);
    // Created, or truncated when it exists; read and write. Raises
    // FileCreateError with the system's text.
    static std::unique_ptr<PosixFileStream> create(const std::string& path);

    // Takes ownership of `fd`.
    explicit PosixFileStream(int fd) : fd_(fd) {}
    ~PosixFileStream() override;

    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override;
    void setSize(std::int64_t newSize) override;
    bool canSetSize() const override { return true; }
    void setTimes(const LocalTime& local) override;

private:
    int fd_;
};

}  // namespace sfx
