// The byte stream interface every file, resource and inflation stream of the
// package code implements. Modelled on a classic seekable stream: read() and
// write() may move fewer bytes than asked; readExact()/writeExact() raise
// StreamReadError/StreamWriteError when they cannot move everything.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sfx {

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
    virtual ~Stream() = default;
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Returns the number of bytes read; 0 only at the end of the data.
    virtual std::size_t read(void* buffer, std::size_t count) = 0;
    // Returns the number of bytes written; 0 means nothing could be written.
    // Read-only streams raise StreamWriteError.
    virtual std::size_t write(const void* buffer, std::size_t count) = 0;
    // Returns the new position. Streams that cannot seek raise Error.
    virtual std::int64_t seek(std::int64_t offset, SeekOrigin origin) = 0;

    // Streams that can change their length override this; the default raises.
    virtual void setSize(std::int64_t newSize);
    virtual bool canSetSize() const { return false; }

    std::int64_t position() { return seek(0, SeekOrigin::Current); }
    std::int64_t size();

    void readExact(void* buffer, std::size_t count);
    void writeExact(const void* buffer, std::size_t count);
};

}  // namespace sfx
