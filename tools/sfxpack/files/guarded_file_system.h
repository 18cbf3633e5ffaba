// The file system extract runs the installer's code on: every file and
// folder it makes passes the creation gate and is registered for removal
// on a stop, entries are created without following links, and a link in
// the target never counts as one of its folders.
#pragma once

#include <filesystem>
#include <list>
#include <string>
#include <memory>

#include "package/file_system.h"
#include "tools/sfxpack/files/removed_on_stop.h"

namespace sfxpack {

class GuardedFileSystem final : public sfx::FileSystem {
public:
    // Entries are written only inside `target`.
    GuardedFileSystem(std::unique_ptr<sfx::FileSystem> plain, const std::filesystem::path& target);

    std::unique_ptr<sfx::Stream> openRead(const std::u16string& path) override;
    std::unique_ptr<sfx::OutputFile> createFile(const std::u16string& path) override;
    bool fileExists(const std::u16string& path) override { return plain_->fileExists(path); }
    bool folderExists(const std::u16string& path) override;
    bool createFolder(const std::u16string& path) override;
    bool deleteFile(const std::u16string& path) override { return plain_->deleteFile(path); }
    void setFileTimes(const std::u16string& path, const sfx::LocalTime& local) override {
        plain_->setFileTimes(path, local);
    }
    void setAttributes(const std::u16string& path, std::uint32_t dosAttributes) override {
        plain_->setAttributes(path, dosAttributes);
    }

private:
    std::unique_ptr<sfx::FileSystem> plain_;
    std::string within_;
    std::list<RemovedOnStop> made_;
};

}  // namespace sfxpack
