// The archive check of `pack --zip` on a thread of its own, so that it
// reads and judges the archive while the same bytes are compressed: the
// check costs no time of its own on the way to the first compressed block.
// The installer waits for its verdict before it is put in place.
#pragma once

#include <atomic>
#include <exception>
#include <thread>

#include "tools/sfxpack/packing/zip_check.h"

namespace sfxpack {

class BackgroundZipCheck {
public:
    // `fileSystem` and `path` must outlive the check.
    BackgroundZipCheck(sfx::FileSystem& fileSystem, const std::u16string& path, sfx::NameDecoder oemDecoder);
    // Stops a check still running and waits for it.
    ~BackgroundZipCheck();
    BackgroundZipCheck(const BackgroundZipCheck&) = delete;
    BackgroundZipCheck& operator=(const BackgroundZipCheck&) = delete;

    // True once the check has ended and found something to stop for, so
    // that the caller can give up early.
    bool failed() const { return failed_.load(std::memory_order_relaxed); }
    // Waits for the check; raises what it raised.
    ZipCheckResult result();

private:
    std::atomic<bool> cancel_{false};
    std::atomic<bool> failed_{false};
    ZipCheckResult result_;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace sfxpack
