// The packer's parallel compressor, judged by zlib's own inflater and by the
// stub's, which refuses preset dictionaries: small blocks, so that block
// edges, the history carried across them and the worker hand-over all show
// on inputs of a few kilobytes.
#include "package/parallel_deflate_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "inflation_fixtures.h"
#include "package/decompression_stream.h"
#include "package/errors.h"
#include "package/memory_stream.h"
#include "package/stream_copy.h"

namespace sfx {
namespace {

using testing::Bytes;

// Pieces of one small noise pool at shifting offsets between runs of text:
// compressible only through matches that reach back across block edges.
Bytes MixedBytes(std::size_t count) {
    const Bytes pool = testing::NoiseBytes(5000, 77);
    const Bytes text = testing::TextBytes(700);
    Bytes out;
    out.reserve(count + 1000);
    for (std::size_t piece = 0; out.size() < count; ++piece) {
        const std::size_t at = (piece * 1237) % 4000;
        out.insert(out.end(), pool.begin() + static_cast<std::ptrdiff_t>(at),
                   pool.begin() + static_cast<std::ptrdiff_t>(at + 900));
        out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(piece % 700));
    }
    out.resize(count);
    return out;
}

Bytes Compress(const Bytes& input, unsigned workers, std::size_t blockSize, std::size_t piece = 0) {
    MemoryStream sink;
    ParallelDeflateEncoder encoder(sink, workers, blockSize);
    if (piece == 0) piece = std::max<std::size_t>(input.size(), 1);
    for (std::size_t at = 0; at < input.size(); at += piece)
        encoder.compress(input.data() + at, std::min(piece, input.size() - at));
    encoder.finish();
    EXPECT_EQ(encoder.bytesIn(), input.size());
    EXPECT_EQ(encoder.bytesOut(), sink.bytes().size());
    return sink.bytes();
}

// zlib's inflater with the stub's settings: the zlib wrapper, 15 window
// bits. The stream must end exactly at its last byte.
::testing::AssertionResult InflatesTo(const Bytes& stream, const Bytes& expected) {
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK) return ::testing::AssertionFailure() << "inflateInit2";
    Bytes out(expected.size() + 100);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const uLong consumed = z.total_in;
    out.resize(z.total_out);
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return ::testing::AssertionFailure() << "inflate returned " << rc;
    if (consumed != stream.size()) return ::testing::AssertionFailure() << "stream ends after " << consumed;
    if (out != expected) return ::testing::AssertionFailure() << "inflated to other bytes";
    return ::testing::AssertionSuccess();
}

Bytes InflateWithTheStubsInflater(const Bytes& stream) {
    ReadOnlyMemoryStream source(stream.data(), stream.size());
    DecompressionStream inflation(source);
    MemoryStream out;
    CopyFrom(out, inflation, 0);
    return out.bytes();
}

TEST(ParallelDeflateEncoder, EveryLengthAroundTheBlockSizeGivesOneWholeZlibStream) {
    // 1000: the 32 KiB history spans many earlier blocks; 40000: one block
    // holds all of it.
    for (const std::size_t block : {std::size_t{1000}, std::size_t{40000}}) {
        for (const std::size_t size : {std::size_t{0}, std::size_t{1}, block - 1, block, block + 1, 3 * block}) {
            SCOPED_TRACE("block " + std::to_string(block) + ", size " + std::to_string(size));
            const Bytes input = MixedBytes(size);
            const Bytes stream = Compress(input, 3, block);
            ASSERT_GE(stream.size(), 6u);
            EXPECT_EQ(stream[0], 0x78);
            EXPECT_EQ(stream[1], 0xDA);  // level 9, no preset dictionary
            EXPECT_TRUE(InflatesTo(stream, input));
            const uLong adler = adler32(1, input.data(), static_cast<uInt>(input.size()));
            const uLong trailer = (uLong{stream[stream.size() - 4]} << 24) | (uLong{stream[stream.size() - 3]} << 16) |
                                  (uLong{stream[stream.size() - 2]} << 8) | uLong{stream[stream.size() - 1]};
            EXPECT_EQ(trailer, adler);
            EXPECT_EQ(InflateWithTheStubsInflater(stream), input);
        }
    }
}

TEST(ParallelDeflateEncoder, SameStreamForAnyNumberOfWorkersAndAnyWritePieces) {
    const Bytes input = MixedBytes(50 * 4096 + 123);
    const Bytes one = Compress(input, 1, 4096);
    EXPECT_TRUE(InflatesTo(one, input));
    for (const unsigned workers : {2u, 7u}) {
        EXPECT_EQ(Compress(input, workers, 4096), one) << workers << " workers";
    }
    for (const std::size_t piece : {std::size_t{1}, std::size_t{777}, std::size_t{4096}}) {
        EXPECT_EQ(Compress(input, 7, 4096, piece), one) << "pieces of " << piece;
    }
}

TEST(ParallelDeflateEncoder, BlocksReachBackIntoTheInputBeforeThem) {
    // 2,000 random bytes fifty times: each block after the first is nothing
    // but matches into the history, where blocks compressed apart would
    // cost 2,000 bytes each.
    const Bytes noise = testing::NoiseBytes(2000, 5);
    Bytes input;
    for (int i = 0; i < 50; ++i) input.insert(input.end(), noise.begin(), noise.end());
    const Bytes stream = Compress(input, 4, 4096);
    EXPECT_TRUE(InflatesTo(stream, input));
    EXPECT_LT(stream.size(), 4000u);
}

TEST(ParallelDeflateEncoder, WritesAsItGoesWithOnlyAFewBlocksInFlight) {
    constexpr std::size_t kBlock = 1024;
    const Bytes input = testing::NoiseBytes(64 * kBlock);
    MemoryStream sink;
    ParallelDeflateEncoder encoder(sink, 2, kBlock);
    encoder.compress(input.data(), input.size());
    // Incompressible blocks come out about as large as they went in.
    EXPECT_GE(sink.bytes().size(), (64 - 2 * 4 - 1) * kBlock);
    encoder.finish();
    EXPECT_TRUE(InflatesTo(sink.bytes(), input));
}

TEST(ParallelDeflateEncoder, AFailingSinkSurfacesAndTheWorkersStop) {
    const Bytes input = testing::NoiseBytes(200 * 1024);
    MemoryStream sink;
    sink.setLimit(5000);
    EXPECT_THROW(
        {
            ParallelDeflateEncoder encoder(sink, 4, 1024);
            encoder.compress(input.data(), input.size());
            encoder.finish();
        },
        StreamWriteError);
}

}  // namespace
}  // namespace sfx
