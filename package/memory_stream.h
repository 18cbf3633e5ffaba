// Streams over bytes in memory: a read-only view of bytes someone else owns
// (a resource where the loader mapped the image), and a growable buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "package/stream.h"

namespace sfx {

// The bytes must outlive the stream; nothing is copied.
class ReadOnlyMemoryStream : public Stream {
public:
    ReadOnlyMemoryStream(const void* data, std::size_t size);

    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;  // raises StreamWriteError
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Owns its bytes. A limit makes writes past it fail the way a full disk
// does, which keeps fuzzers bounded and lets tests provoke write errors.
class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> initial);

    std::size_t read(void* buffer, std::size_t count) override;
    // Returns 0 once the limit is reached; a write that crosses it is cut.
    std::size_t write(const void* buffer, std::size_t count) override;
    // Seeking past the end is allowed; a later write fills the gap with zeros.
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override;
    // Raises StreamWriteError beyond the limit.
    void setSize(std::int64_t newSize) override;
    bool canSetSize() const override { return true; }

    void setLimit(std::size_t maxBytes) { limit_ = maxBytes; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    std::size_t limit_ = std::numeric_limits<std::size_t>::max();
};

}  // namespace sfx
