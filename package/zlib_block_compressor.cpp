#include "package/zlib_block_compressor.h"

#include "package/zlib_codes.h"
#include "package/zlib_deflater.h"

namespace sfx {
namespace {

// An empty block with the fixed codes: header bits 0 (not final) and 01,
// then the end-of-block code, seven zero bits.
constexpr int kEmptyFixedBlockBits = 10;
constexpr int kEmptyFixedBlockValue = 2;

class ZlibBlockCompressor final : public DeflateBlockCompressor {
public:
    std::size_t compress(const unsigned char* history, std::size_t historySize, const unsigned char* input,
                         std::size_t size, bool last, BlockBuffer& output) override {
        deflater_.reset();
        if (historySize != 0) deflater_.setDictionary(history, historySize);
        // Room for the worst case and the boundary; grown if that is ever
        // not enough.
        const std::size_t bound = deflater_.bound(size) + 16;
        if (output.size() < bound) output.resize(bound);
        z_stream& z = deflater_.state();
        z.next_in = const_cast<unsigned char*>(input);
        z.avail_in = static_cast<uInt>(size);
        std::size_t have = 0;
        if (last) {
            run(Z_FINISH, output, have);
            return have;
        }
        run(Z_BLOCK, output, have);
        int bits = 0;
        pending(bits);
        if (bits & 1) {
            run(Z_SYNC_FLUSH, output, have);
        } else if (bits & 7) {
            do {
                const int rc = deflatePrime(&z, kEmptyFixedBlockBits, kEmptyFixedBlockValue);
                if (rc != Z_OK) ThrowZlibError(rc);
                pending(bits);
            } while (bits & 7);
            run(Z_BLOCK, output, have);
        }
        return have;
    }

private:
    // Deflates until the flush is through: all input taken and room left.
    void run(int flush, BlockBuffer& output, std::size_t& have) {
        z_stream& z = deflater_.state();
        for (;;) {
            if (have == output.size()) output.resize(output.size() * 2);
            z.next_out = output.data() + have;
            z.avail_out = static_cast<uInt>(output.size() - have);
            const int rc = deflater_.deflateStep(flush);
            have = output.size() - z.avail_out;
            if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return;
        }
    }

    void pending(int& bits) {
        const int rc = deflatePending(&deflater_.state(), nullptr, &bits);
        if (rc != Z_OK) ThrowZlibError(rc);
    }

    ZlibDeflater deflater_{kRawDeflateWindowBits};
};

}  // namespace

std::unique_ptr<DeflateBlockCompressor> MakeZlibBlockCompressor() { return std::make_unique<ZlibBlockCompressor>(); }

}  // namespace sfx
