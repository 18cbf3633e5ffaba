#include "tools/sfxpack/temp_file.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>

#include "tools/sfxpack/command_line.h"
#include "tools/sfxpack/file_error.h"

namespace sfxpack {
namespace {

// Paths of the live temporary files for the interrupt handler; fixed slots
// so that the handler touches no allocator.
constexpr int kSlots = 8;
std::atomic<const char*> liveFiles[kSlots];
std::atomic<bool> handlerInstalled{false};

extern "C" void removeTempFilesAndExit(int signal) {
    for (auto& slot : liveFiles)
        if (const char* p = slot.load()) std::remove(p);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installHandler() {
    if (handlerInstalled.exchange(true)) return;
    std::signal(SIGINT, removeTempFilesAndExit);
    std::signal(SIGTERM, removeTempFilesAndExit);
}

void track(const char* path, bool live) {
    for (auto& slot : liveFiles) {
        const char* expected = live ? nullptr : path;
        if (slot.compare_exchange_strong(expected, live ? path : nullptr)) return;
    }
}

}  // namespace

TempFile::TempFile(const std::filesystem::path& folder, std::string shownAs) : shownAs_(std::move(shownAs)) {
    installHandler();
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && !stream_; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, ".sfxpack-%08x.tmp", static_cast<unsigned>(entropy()));
        path_ = folder / name;
        stream_ = FileStream::createNew(path_, shownAs_);
    }
    if (!stream_) throw FileError("create", shownAs_, "no free temporary name in " + Utf8Of(folder));
    tracked_ = path_.string();
    track(tracked_.c_str(), true);
}

TempFile::~TempFile() {
    if (committed_) return;
    track(tracked_.c_str(), false);
    stream_.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void TempFile::commit(const std::filesystem::path& target) {
    stream_->close();
    std::error_code error;
    std::filesystem::rename(path_, target, error);
    if (error) throw FileError("write", shownAs_, error);
    track(tracked_.c_str(), false);
    committed_ = true;
}

}  // namespace sfxpack
