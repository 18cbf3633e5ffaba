// A read-only stream that inflates a zlib stream (RFC 1950, 15 window bits)
// from a source stream.
//
// The source is read in pieces of up to 65,536 bytes, and only when the
// input buffer is empty. After each such read, even one that yields nothing,
// the progress event is raised and only then are the new bytes inflated, so
// a listener sees the count of bytes inflated before each piece: 0 first.
//
// read() returns fewer bytes than asked only when the zlib stream is
// complete. When the source ends before that (a cut package), read() first
// returns what could still be inflated and then raises StreamReadError
// ("Stream-Lesefehler"), so neither an exact-length copy nor a copy to the
// end takes a cut package for a whole one. Damaged data raises
// ZlibError("data error").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "package/stream.h"

namespace sfx {

class ZlibInflater;

class DecompressionStream : public Stream {
public:
    static constexpr std::size_t kInputBufferSize = 65536;
    using ProgressEvent = std::function<void(DecompressionStream& sender)>;

    // The source must outlive this stream; it is read from its current position.
    explicit DecompressionStream(Stream& source);
    ~DecompressionStream() override;

    void setOnProgress(ProgressEvent handler) { onProgress_ = std::move(handler); }

    std::size_t read(void* buffer, std::size_t count) override;
    // Not writable: raises StreamWriteError.
    std::size_t write(const void* buffer, std::size_t count) override;
    // Only the position query seek(0, Current) works; it returns the number
    // of bytes inflated so far. Anything else raises Error.
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override;

    // True once the zlib stream's end (checksum included) has been read.
    bool finished() const { return finished_; }

private:
    Stream& source_;
    std::unique_ptr<ZlibInflater> inflater_;
    std::unique_ptr<unsigned char[]> input_;
    ProgressEvent onProgress_;
    std::int64_t position_ = 0;
    bool sourceEnded_ = false;
    bool finished_ = false;
};

}  // namespace sfx
