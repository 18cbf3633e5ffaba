// What the two zlib owners (ZlibInflater, ZlibDeflater) share: the window
// bits of the two formats the package uses, and the one place where zlib's
// return codes become texts.
#pragma once

namespace sfx {

// windowBits as inflateInit2 and deflateInit2 take them.
inline constexpr int kZlibStreamWindowBits = 15;   // the zlib wrapper, a 32 KiB window
inline constexpr int kRawDeflateWindowBits = -15;  // bare deflate data, as in a ZIP entry

// ZlibError with zlib's own short text for the code ("data error",
// "insufficient memory", "stream error"), which is what the user sees.
[[noreturn]] void ThrowZlibError(int code);

}  // namespace sfx
