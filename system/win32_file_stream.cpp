/*
 * Maps the stream interface onto synchronous Win32 calls on one owned handle. Reading, writing and
 * seeking share that handle's file pointer, so each transfer starts where the last one ended, and
 * resizing has to move the pointer and put it back. Failed calls become exceptions.
 */
#include "system/win32_file_stream.h"

#include <algorithm>

#include "package/errors.h"
#include "system/local_file_time.h"
#include "system/system_error_text.h"

namespace sfx {

namespace {

// ReadFile/WriteFile take a DWORD; larger requests are served in parts by the
// callers' loops.
constexpr std::size_t kMaxTransfer = 0x40000000;

// Limited before the cast: 0x100000000 bytes cast directly would become 0, and a read of 0 bytes
// looks like the end of the file.
DWORD transferSize(std::size_t count) { return static_cast<DWORD>(std::min(count, kMaxTransfer)); }

DWORD moveMethod(SeekOrigin origin) {
    switch (origin) {
        case SeekOrigin::Begin: return FILE_BEGIN;
        case SeekOrigin::Current: return FILE_CURRENT;
        case SeekOrigin::End: return FILE_END;
    }
    return FILE_BEGIN;
}

}  // namespace

Win32FileStream::Win32FileStream(UniqueHandle file) : file_(std::move(file)) {}

std::size_t Win32FileStream::read(void* buffer, std::size_t count) {
    if (count == 0) return 0;
    DWORD got = 0;
    if (!ReadFile(file_.get(), buffer, transferSize(count), &got, nullptr)) throw StreamReadError();
    return got;
}

std::size_t Win32FileStream::write(const void* buffer, std::size_t count) {
    if (count == 0) return 0;
    DWORD put = 0;
    if (!WriteFile(file_.get(), buffer, transferSize(count), &put, nullptr)) throw StreamWriteError(LastErrorText());
    return put;
}

std::int64_t Win32FileStream::seek(std::int64_t offset, SeekOrigin origin) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER result;
    if (!SetFilePointerEx(file_.get(), distance, &result, moveMethod(origin))) throw Error(LastErrorText());
    return result.QuadPart;
}

void Win32FileStream::setSize(std::int64_t newSize) {
    const std::int64_t here = position();
    LARGE_INTEGER target;
    target.QuadPart = newSize;
    // SetEndOfFile cuts or extends the file at its pointer, so the pointer must reach newSize
    // first.
    if (!SetFilePointerEx(file_.get(), target, nullptr, FILE_BEGIN) || !SetEndOfFile(file_.get())) {
        // Taken before the pointer is moved back, since that call can overwrite the last error.
        const std::string text = LastErrorText();
        LARGE_INTEGER back;
        back.QuadPart = here;
        SetFilePointerEx(file_.get(), back, nullptr, FILE_BEGIN);  // best effort; the write error matters more
        throw StreamWriteError(text);
    }
    seek(here, SeekOrigin::Begin);
}

void Win32FileStream::setTimes(const LocalTime& local) {
    const FILETIME utcTime = FileTimeFromLocal(local);
    // Creation and last write get the same time; the null leaves the last access time as it is.
    if (!SetFileTime(file_.get(), &utcTime, nullptr, &utcTime)) throw Error(LastErrorText());
}

}  // namespace sfx
