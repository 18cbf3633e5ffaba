// Feeds arbitrary bytes through the package path: the first four bytes are
// the header's Size (little-endian, signed), the rest is the "SFXDATA"
// stream. Every input must end in bytes or one of our own errors; nothing
// may hang, crash or grow without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "package/decompression_stream.h"
#include "package/errors.h"
#include "package/memory_stream.h"
#include "package/stream_copy.h"

namespace {

constexpr std::int64_t kOutputCap = 64 * 1048576;
// Inputs this small rarely inflate further; pre-sizing to more would only
// spend the time on zero-filling.
constexpr std::int64_t kCountCap = 4 * 1048576;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const auto raw = static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                static_cast<std::uint32_t>(data[3]) << 24);
    std::int64_t count = static_cast<std::int32_t>(raw);
    if (count > kCountCap) count = kCountCap;

    sfx::ReadOnlyMemoryStream source(data + 4, size - 4);
    sfx::DecompressionStream inflation(source);
    std::int64_t lastProgress = -1;
    inflation.setOnProgress([&](sfx::DecompressionStream& sender) {
        // Positions never go back.
        if (sender.position() < lastProgress) std::abort();
        lastProgress = sender.position();
    });
    sfx::MemoryStream out;
    out.setLimit(static_cast<std::size_t>(kOutputCap));
    try {
        const std::int64_t copied = sfx::CopyFrom(out, inflation, count);
        if (count > 0 && copied != count) std::abort();
        if (static_cast<std::int64_t>(out.bytes().size()) != copied) std::abort();
    } catch (const sfx::Error&) {
        // The copy cuts back to whole chunks: never more than was inflated.
        if (static_cast<std::int64_t>(out.bytes().size()) > inflation.position()) std::abort();
    }
    return 0;
}
