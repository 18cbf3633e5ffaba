#include "tools/sfxpack/packing/libdeflate_block_compressor.h"

#include <libdeflate.h>
#include <zlib.h>

#include <new>

#include "package/errors.h"
#include "package/zlib_codes.h"

namespace sfxpack {
namespace {

// An empty stored block after the last bit: three header bits (not final,
// type 00), zeros to the byte boundary, then LEN 0 and NLEN 0xFFFF.
constexpr unsigned char kStoredLengths[4] = {0x00, 0x00, 0xFF, 0xFF};

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

class LibdeflateBlockCompressor final : public sfx::DeflateBlockCompressor {
public:
    explicit LibdeflateBlockCompressor(int level) : compressor_(libdeflate_alloc_compressor(level)) {
        if (!compressor_) throw std::bad_alloc();
        const int rc = inflateInit2(&walker_, sfx::kRawDeflateWindowBits);
        if (rc != Z_OK) sfx::ThrowZlibError(rc);
    }
    ~LibdeflateBlockCompressor() override { inflateEnd(&walker_); }
    LibdeflateBlockCompressor(const LibdeflateBlockCompressor&) = delete;
    LibdeflateBlockCompressor& operator=(const LibdeflateBlockCompressor&) = delete;

    std::size_t compress(const unsigned char*, std::size_t, const unsigned char* input, std::size_t size, bool last,
                         sfx::BlockBuffer& output) override {
        const std::size_t bound = libdeflate_deflate_compress_bound(compressor_.get(), size) + 1 + sizeof kStoredLengths;
        if (output.size() < bound) output.resize(bound);
        const std::size_t written = libdeflate_deflate_compress(compressor_.get(), input, size, output.data(), bound);
        if (written == 0) throw sfx::Error("libdeflate found no room for a block");
        if (last) return written;

        const auto [finalBit, endBit] = walk(output.data(), written, size);
        output[finalBit / 8] &= static_cast<unsigned char>(~(1u << (finalBit % 8)));
        if (endBit % 8 != 0) output[endBit / 8] &= static_cast<unsigned char>((1u << (endBit % 8)) - 1);
        std::size_t have = (endBit + 3 + 7) / 8;  // the stored block's header, padded
        if (have > written) output[written] = 0;
        for (unsigned char b : kStoredLengths) output[have++] = b;
        return have;
    }

private:
    struct Bits {
        std::size_t finalBlock;  // the bit that marks the last deflate block
        std::size_t end;         // the bit after its end-of-block code
    };

    // Where the last deflate block starts and where the data ends, in bits.
    Bits walk(const unsigned char* data, std::size_t count, std::size_t expected) {
        int rc = inflateReset(&walker_);
        if (rc != Z_OK) sfx::ThrowZlibError(rc);
        walker_.next_in = const_cast<unsigned char*>(data);
        walker_.avail_in = static_cast<uInt>(count);
        walker_.next_out = scratch_.data();
        walker_.avail_out = static_cast<uInt>(scratch_.size());
        std::size_t lastStart = 0;
        const auto bitAt = [&] {
            return (count - walker_.avail_in) * 8 - static_cast<std::size_t>(walker_.data_type & 7);
        };
        // Z_BLOCK stops right after each end-of-block code (128); 64 tells
        // that the block just ended was the final one.
        for (;;) {
            // The inflater keeps its own window; the output is only looked at
            // for its count, so one small buffer takes it over and over.
            if (walker_.avail_out == 0) {
                walker_.next_out = scratch_.data();
                walker_.avail_out = static_cast<uInt>(scratch_.size());
            }
            rc = inflate(&walker_, Z_BLOCK);
            if (rc != Z_OK) throw sfx::Error("libdeflate wrote a block zlib cannot read");
            if (!(walker_.data_type & 128)) continue;
            if (walker_.data_type & 64) break;
            lastStart = bitAt();
        }
        if (walker_.total_out != expected || walker_.avail_in != 0)
            throw sfx::Error("libdeflate wrote a block that does not decode to its input");
        return {lastStart, bitAt()};
    }

    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor_;
    z_stream walker_{};
    std::vector<unsigned char> scratch_ = std::vector<unsigned char>(64 * 1024);
};

}  // namespace

std::unique_ptr<sfx::DeflateBlockCompressor> MakeLibdeflateBlockCompressor(int level) {
    return std::make_unique<LibdeflateBlockCompressor>(level);
}

const char* LibdeflateVersion() { return LIBDEFLATE_VERSION_STRING; }

}  // namespace sfxpack
