// A Stream over a C stdio file with 64-bit offsets: the packer's own file
// access, portable between Linux and a Windows build of the tool. Paths are
// UTF-8 (std::filesystem converts them where the system wants UTF-16).
// Errors are FileErrors naming the file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "package/stream.h"

namespace sfxpack {

class FileStream final : public sfx::Stream {
public:
    static std::unique_ptr<FileStream> openRead(const std::filesystem::path& path);
    // Creates a file that must not exist yet; nullptr when it does. Its
    // errors name it `shownAs` (a temporary file by the file it becomes).
    static std::unique_ptr<FileStream> createNew(const std::filesystem::path& path, const std::string& shownAs);

    ~FileStream() override;

    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;
    std::int64_t seek(std::int64_t offset, sfx::SeekOrigin origin) override;
    void setSize(std::int64_t newSize) override;
    bool canSetSize() const override { return true; }

    // Flushes and reports a failed flush or close (a full disk shows here).
    void close();
    // The open file, for its identity.
    std::FILE* file() const { return file_; }

private:
    FileStream(std::FILE* file, std::string shownAs) : file_(file), shownAs_(std::move(shownAs)) {}

    std::FILE* file_;
    std::string shownAs_;
};

}  // namespace sfxpack
