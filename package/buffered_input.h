// Sequential reads of many small records (central directory headers) from a
// Stream through one buffer, so each header costs no system call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "package/stream.h"

namespace sfx {

class BufferedInput {
public:
    BufferedInput(Stream& source, std::size_t bufferSize = 64 * 1024)
        : source_(source), buffer_(bufferSize) {}

    // Raises StreamReadError when the source ends first.
    void readExact(void* out, std::size_t count);
    void skip(std::size_t count);

private:
    void refill();

    Stream& source_;
    std::vector<unsigned char> buffer_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
};

}  // namespace sfx
