// A temporary file next to its final destination. It is removed when the
// owner goes away, on every path, unless commit() has renamed it into
// place; so a failed run never leaves a half-written installer behind.
// A run stopped from outside removes it as well.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tools/sfxpack/files/file_stream.h"
#include "tools/sfxpack/files/removed_on_stop.h"

namespace sfxpack {

class TempFile {
public:
    // Creates an empty, unique file in `folder`. Its errors call it
    // `shownAs`: the file it becomes, or what it holds, never its own name.
    TempFile(const std::filesystem::path& folder, std::string shownAs);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    FileStream& stream() { return *stream_; }
    const std::filesystem::path& path() const { return path_; }

    // Closes the file (reporting a failed flush) and renames it to `target`,
    // replacing what is there. Raises FileError.
    void commit(const std::filesystem::path& target);

private:
    std::filesystem::path path_;
    std::string shownAs_;
    std::unique_ptr<RemovedOnStop> onStop_;
    std::unique_ptr<FileStream> stream_;
    bool committed_ = false;
};

}  // namespace sfxpack
