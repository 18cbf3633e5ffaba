// A zlib deflate encoder behind RAII, for the packer's side of the format:
// the raw deflate data of a ZIP entry (window bits -15). The package stream
// itself comes from ParallelDeflateEncoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "package/stream.h"

namespace sfx {

class DeflateEncoder {
public:
    static constexpr int kRawDeflate = -15;

    // Output goes to `sink` in pieces of the internal buffer's size.
    DeflateEncoder(Stream& sink, int level, int windowBits);
    ~DeflateEncoder();
    DeflateEncoder(const DeflateEncoder&) = delete;
    DeflateEncoder& operator=(const DeflateEncoder&) = delete;

    void compress(const void* data, std::size_t count);
    // Ends the stream (and, with the zlib wrapper, writes the Adler-32).
    void finish();

    std::uint64_t bytesIn() const;
    std::uint64_t bytesOut() const;

private:
    struct State;
    void run(int flush);

    Stream& sink_;
    std::unique_ptr<State> state_;
    bool finished_ = false;
};

}  // namespace sfx
