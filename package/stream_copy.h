// Copying between streams in large chunks, the way the package is moved
// from the inflation stream into the ZIP file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "package/progress_display.h"
#include "package/stream.h"

namespace sfx {

inline constexpr std::size_t kCopyBufferSize = 1048576;

// Copies count bytes from source to dest and returns the number copied.
//
// count <= 0 copies everything up to the end of source. A positive count is
// moved in chunks of at most bufferSize (the buffer shrinks to count when
// that is smaller): each chunk is read completely (StreamReadError when the
// source runs dry first), then written completely (StreamWriteError).
// A dest that canSetSize() is first sized to position + count, so the file
// is reserved in one go; when an error ends the copy, dest is cut back to
// the end of the last whole chunk written and the error propagates.
// `working`, when given, hears stillWorking() after each chunk written.
std::int64_t CopyFrom(Stream& dest, Stream& source, std::int64_t count,
                      std::size_t bufferSize = kCopyBufferSize, ProgressDisplay* working = nullptr);

}  // namespace sfx
