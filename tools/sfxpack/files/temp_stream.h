// A temporary file handed out as a plain Stream: the file goes away with
// the stream (scratch space for deflated entries).
#pragma once

#include "tools/sfxpack/files/temp_file.h"

namespace sfxpack {

class TempStream final : public sfx::Stream {
public:
    TempStream(const std::filesystem::path& folder, std::string shownAs) : file_(folder, std::move(shownAs)) {}

    std::size_t read(void* b, std::size_t n) override { return file_.stream().read(b, n); }
    std::size_t write(const void* b, std::size_t n) override { return file_.stream().write(b, n); }
    std::int64_t seek(std::int64_t o, sfx::SeekOrigin w) override { return file_.stream().seek(o, w); }

private:
    TempFile file_;
};

}  // namespace sfxpack
