// A file system whose files are read through a read-ahead buffer, for the
// archive check: the installer's reader asks for every header field, name
// and stored entry on its own, which straight on the system costs a few
// calls per entry; through one large buffer, a stored archive read front
// to back costs one call per buffer. Everything but reading goes to the
// system as it is.
#pragma once

#include <memory>

#include "package/file_system.h"

namespace sfxpack {

class ReadAheadFileSystem final : public sfx::FileSystem {
public:
    explicit ReadAheadFileSystem(sfx::FileSystem& system) : system_(system) {}

    std::unique_ptr<sfx::Stream> openRead(const std::u16string& path) override;
    std::unique_ptr<sfx::OutputFile> createFile(const std::u16string& path) override {
        return system_.createFile(path);
    }
    bool fileExists(const std::u16string& path) override { return system_.fileExists(path); }
    bool folderExists(const std::u16string& path) override { return system_.folderExists(path); }
    bool createFolder(const std::u16string& path) override { return system_.createFolder(path); }
    bool deleteFile(const std::u16string& path) override { return system_.deleteFile(path); }
    void setFileTimes(const std::u16string& path, const sfx::LocalTime& local) override {
        system_.setFileTimes(path, local);
    }
    void setAttributes(const std::u16string& path, std::uint32_t dosAttributes) override {
        system_.setAttributes(path, dosAttributes);
    }

private:
    sfx::FileSystem& system_;
};

// A read-only stream over `source` that reads ahead in pieces of
// `bufferSize` and serves seeks inside the piece it holds from memory.
std::unique_ptr<sfx::Stream> MakeReadAheadStream(std::unique_ptr<sfx::Stream> source,
                                                 std::size_t bufferSize = 1 << 20);

}  // namespace sfxpack
