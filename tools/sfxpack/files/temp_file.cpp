#include "tools/sfxpack/files/temp_file.h"

#include <cstdio>
#include <random>
#include <string>

#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/files/made_items.h"

namespace sfxpack {

TempFile::TempFile(const std::filesystem::path& folder, std::string shownAs) : shownAs_(std::move(shownAs)) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && !stream_; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, ".sfxpack-%08x.tmp", static_cast<unsigned>(entropy()));
        path_ = folder / name;
        // Registered as it is made, so that no moment leaves it behind.
        const CreationGate pass;
        stream_ = FileStream::createNew(path_, shownAs_);
        if (stream_) onStop_ = std::make_unique<RemovedOnStop>(MadeFileItem(path_, stream_->file()));
    }
    if (!stream_) {
        throw FileError("create", shownAs_, "no free temporary name in " + Utf8Of(folder));
    }
}

TempFile::~TempFile() {
    if (committed_) return;
    stream_.reset();
    onStop_->removeNow();
}

void TempFile::commit(const std::filesystem::path& target) {
    stream_->close();
    std::error_code error;
    std::filesystem::rename(path_, target, error);
    if (error) throw FileError("write", shownAs_, error);
    onStop_->forget();
    committed_ = true;
}

}  // namespace sfxpack
