// A Stream over an open Win32 file handle; the stream owns and closes it.
#pragma once

#include "package/file_system.h"
#include "system/unique_handle.h"

namespace sfx {

class Win32FileStream final : public OutputFile {
public:
    explicit Win32FileStream(UniqueHandle file);

    // A failing ReadFile raises StreamReadError rather than looking like the end.
    std::size_t read(void* buffer, std::size_t count) override;
    // A failing WriteFile raises StreamWriteError with the system's text.
    std::size_t write(const void* buffer, std::size_t count) override;
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override;
    // Keeps the current position. A failure (disk full when growing) raises
    // StreamWriteError, because growing is how the copy reserves room to write.
    void setSize(std::int64_t newSize) override;
    bool canSetSize() const override { return true; }
    // Needs a handle opened for writing.
    void setTimes(const LocalTime& local) override;

private:
    UniqueHandle file_;
};

}  // namespace sfx
