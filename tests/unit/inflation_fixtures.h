// Inputs for the inflation tests, made with zlib itself so that our reader
// is checked against the reference writer rather than against itself.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "package/memory_stream.h"

namespace sfx::testing {

using Bytes = std::vector<std::uint8_t>;

// Deterministic and incompressible: compressed size is about the input size,
// which makes the number of 64 KiB input pieces predictable.
inline Bytes NoiseBytes(std::size_t count, std::uint32_t seed = 0x9E3779B9u) {
    Bytes out(count);
    std::uint32_t x = seed;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return out;
}

// Compresses well, so a few compressed bytes inflate to a lot.
inline Bytes TextBytes(std::size_t count) {
    static const char kLine[] = "Horalith.App setup package line 0123456789\r\n";
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(kLine[(i * 7 + i / 45) % (sizeof kLine - 1)]);
    return out;
}

inline Bytes ZlibCompress(const Bytes& input, int level = 9) {
    uLongf length = compressBound(static_cast<uLong>(input.size()));
    Bytes out(length);
    if (compress2(out.data(), &length, input.data(), static_cast<uLong>(input.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(length);
    return out;
}

// windowBits as for deflateInit2 (-15 raw, 31 gzip); optional preset dictionary.
inline Bytes DeflateWith(const Bytes& input, int windowBits, const Bytes& dictionary = {}) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    if (!dictionary.empty())
        deflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size()));
    Bytes out(deflateBound(&z, static_cast<uLong>(input.size())) + 64);
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

inline Bytes Prefix(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace sfx::testing
