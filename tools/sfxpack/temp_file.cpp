#include "tools/sfxpack/temp_file.h"

#include <cstdio>
#include <random>
#include <string>

#include "tools/sfxpack/command_line.h"
#include "tools/sfxpack/file_error.h"

namespace sfxpack {

TempFile::TempFile(const std::filesystem::path& folder, std::string shownAs) : shownAs_(std::move(shownAs)) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && !stream_; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, ".sfxpack-%08x.tmp", static_cast<unsigned>(entropy()));
        path_ = folder / name;
        // Known before it exists, so that no moment leaves it behind.
        onStop_ = std::make_unique<RemovedOnStop>(path_, RemovedOnStop::Kind::File);
        stream_ = FileStream::createNew(path_, shownAs_);
    }
    if (!stream_) {
        onStop_.reset();
        throw FileError("create", shownAs_, "no free temporary name in " + Utf8Of(folder));
    }
}

TempFile::~TempFile() {
    if (committed_) return;
    stream_.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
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
