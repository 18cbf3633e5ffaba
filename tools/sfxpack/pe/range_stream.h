// A read-only window onto part of another stream (a resource's bytes inside
// the executable file). Keeps its own position and seeks the shared stream
// before each read, so several windows onto one file can be used in turn.
#pragma once

#include <cstdint>

#include "package/stream.h"

namespace sfxpack {

class RangeStream final : public sfx::Stream {
public:
    RangeStream(sfx::Stream& base, std::uint64_t offset, std::uint64_t size)
        : base_(base), offset_(offset), size_(size) {}

    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;
    std::int64_t seek(std::int64_t offset, sfx::SeekOrigin origin) override;

private:
    sfx::Stream& base_;
    std::uint64_t offset_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

}  // namespace sfxpack
