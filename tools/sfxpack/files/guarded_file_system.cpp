#include "tools/sfxpack/files/guarded_file_system.h"

#include "tools/sfxpack/files/made_items.h"

namespace sfxpack {
namespace {

// An open file of the run's. Every use passes the gate, so that a stop,
// once the gate is closed, may close it under the run: Windows removes no
// name and no folder while a handle to it is open.
class GatedFile final : public sfx::OutputFile {
public:
    template <typename Open>
    explicit GatedFile(Open open) {
        const CreationGate pass;
        auto holder = std::make_unique<Holder>();
        holder->file = open();
        holder_ = holder.get();
        onStop_ = std::make_unique<RemovedOnStop>(std::move(holder));
    }
    ~GatedFile() override {
        const CreationGate pass;
        onStop_->removeNow();
    }

    std::size_t read(void* b, std::size_t n) override {
        const CreationGate pass;
        return holder_->file->read(b, n);
    }
    std::size_t write(const void* b, std::size_t n) override {
        const CreationGate pass;
        return holder_->file->write(b, n);
    }
    std::int64_t seek(std::int64_t o, sfx::SeekOrigin w) override {
        const CreationGate pass;
        return holder_->file->seek(o, w);
    }
    void setSize(std::int64_t n) override {
        const CreationGate pass;
        holder_->file->setSize(n);
    }
    bool canSetSize() const override { return holder_->file->canSetSize(); }
    void setTimes(const sfx::LocalTime& local) override {
        const CreationGate pass;
        auto* out = dynamic_cast<sfx::OutputFile*>(holder_->file.get());
        if (out) out->setTimes(local);
    }

private:
    struct Holder final : MadeItem {
        std::unique_ptr<sfx::Stream> file;
        void release() noexcept override { file.reset(); }
        void remove() noexcept override { file.reset(); }
    };
    Holder* holder_ = nullptr;
    std::unique_ptr<RemovedOnStop> onStop_;
};

}  // namespace

GuardedFileSystem::GuardedFileSystem(std::unique_ptr<sfx::FileSystem> plain, const std::filesystem::path& target)
    : plain_(std::move(plain)), within_(FinalPathOf(target)) {}

std::unique_ptr<sfx::Stream> GuardedFileSystem::openRead(const std::u16string& path) {
    return std::make_unique<GatedFile>([&]() -> std::unique_ptr<sfx::Stream> { return plain_->openRead(path); });
}

std::unique_ptr<sfx::OutputFile> GuardedFileSystem::createFile(const std::u16string& path) {
    return std::make_unique<GatedFile>([&]() -> std::unique_ptr<sfx::Stream> {
        EntryFile entry = CreateEntryFile(path, within_);
        if (entry.made) made_.emplace_back(std::move(entry.made));
        return std::move(entry.file);
    });
}

bool GuardedFileSystem::folderExists(const std::u16string& path) { return IsPlainFolder(path); }

bool GuardedFileSystem::createFolder(const std::u16string& path) {
    const CreationGate pass;
    if (std::unique_ptr<MadeItem> made = CreateEntryFolder(path)) {
        made_.emplace_back(std::move(made));
        return true;
    }
    return IsPlainFolder(path);
}

}  // namespace sfxpack
