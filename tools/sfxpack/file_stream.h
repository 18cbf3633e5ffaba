// A Stream over a C stdio file with 64-bit offsets: the packer's own file
// access, portable between Linux and a Windows build of the tool. Paths are
// UTF-8 (std::filesystem converts them where the system wants UTF-16).
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

#include "package/stream.h"

namespace sfxpack {

class FileStream final : public sfx::Stream {
public:
    // Raises sfx::FileOpenError.
    static std::unique_ptr<FileStream> openRead(const std::filesystem::path& path);
    // Creates or truncates, read and write. Raises sfx::FileCreateError.
    static std::unique_ptr<FileStream> create(const std::filesystem::path& path);
    // Creates a file that must not exist yet; nullptr when it does.
    static std::unique_ptr<FileStream> createNew(const std::filesystem::path& path);

    ~FileStream() override;

    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;
    std::int64_t seek(std::int64_t offset, sfx::SeekOrigin origin) override;
    void setSize(std::int64_t newSize) override;
    bool canSetSize() const override { return true; }

    // Flushes and reports a failed flush or close (a full disk shows here).
    void close();

private:
    FileStream(std::FILE* file, std::filesystem::path path) : file_(file), path_(std::move(path)) {}

    std::FILE* file_;
    std::filesystem::path path_;
};

}  // namespace sfxpack
