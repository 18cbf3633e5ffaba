// Both block engines of the packer's parallel stream, where both exist:
// every join between blocks inflates, with zlib and with the stub's own
// inflater, to the input; the stream is the same for any number of
// workers; and zlib's blocks end exactly as the parallel gzip tool ends
// its own, so that at the same level the streams are the same bytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../unit/inflation_fixtures.h"
#include "package/decompression_stream.h"
#include "package/memory_stream.h"
#include "package/parallel_deflate_encoder.h"
#include "package/stream_copy.h"
#include "tools/sfxpack/packing/compression_engine.h"

namespace sfxpack {
namespace {

using sfx::testing::Bytes;

// Text, noise (which libdeflate stores) and long runs, in pieces that do
// not line up with the blocks, so that the blocks end on every bit offset.
Bytes Varied(std::size_t count) {
    const Bytes noise = sfx::testing::NoiseBytes(7000, 11);
    const Bytes text = sfx::testing::TextBytes(9000);
    Bytes out;
    for (std::size_t piece = 0; out.size() < count; ++piece) {
        switch (piece % 3) {
            case 0: out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(1000 + piece * 37 % 8000)); break;
            case 1: out.insert(out.end(), noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(300 + piece * 53 % 6000)); break;
            default: out.insert(out.end(), 500 + piece * 71 % 3000, static_cast<unsigned char>(piece)); break;
        }
    }
    out.resize(count);
    return out;
}

Bytes Compress(CompressionEngine engine, const Bytes& input, unsigned workers, std::size_t block) {
    sfx::MemoryStream sink;
    sfx::ParallelDeflateEncoder encoder(sink, workers, BlockCompressorsOf(engine), block);
    encoder.compress(input.data(), input.size());
    encoder.finish();
    return sink.bytes();
}

Bytes ZlibInflate(const Bytes& stream, std::size_t expected) {
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    Bytes out(expected + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the stream's end";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

Bytes StubInflate(const Bytes& stream) {
    sfx::ReadOnlyMemoryStream source(stream.data(), stream.size());
    sfx::DecompressionStream inflation(source);
    sfx::MemoryStream out;
    sfx::CopyFrom(out, inflation, 0);
    return out.bytes();
}

class BlockEngines : public ::testing::TestWithParam<CompressionEngine> {
protected:
    void SetUp() override {
        if (GetParam() == CompressionEngine::Libdeflate && !HasLibdeflate()) GTEST_SKIP() << "built without libdeflate";
    }
};

TEST_P(BlockEngines, EveryJoinInflatesAndTheStreamIsTheSameForAnyWorkers) {
    // 262144: larger than the buffer the block walker inflates into.
    for (const std::size_t block : {std::size_t{777}, std::size_t{4096}, std::size_t{40000}, std::size_t{262144}}) {
        for (const std::size_t size : {std::size_t{0}, block, 5 * block + 3, std::size_t{300000}}) {
            SCOPED_TRACE("block " + std::to_string(block) + ", size " + std::to_string(size));
            const Bytes input = Varied(size);
            const Bytes one = Compress(GetParam(), input, 1, block);
            ASSERT_GE(one.size(), 6u);
            EXPECT_EQ(one[0], 0x78);
            EXPECT_EQ(one[1], 0xDA);
            EXPECT_EQ(ZlibInflate(one, input.size()), input);
            EXPECT_EQ(StubInflate(one), input);
            EXPECT_EQ(Compress(GetParam(), input, 3, block), one);
            EXPECT_EQ(Compress(GetParam(), input, 7, block), one);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Both, BlockEngines, ::testing::Values(CompressionEngine::Zlib, CompressionEngine::Libdeflate),
                         [](const ::testing::TestParamInfo<CompressionEngine>& p) { return EngineName(p.param); });

TEST(ZlibBlocks, AreTheParallelGzipToolsStreamByteForByte) {
    if (std::system("command -v pigz >/dev/null 2>&1") != 0) GTEST_SKIP() << "pigz is not installed";
    // Nine of its 128 KiB blocks and a part, the same block size as ours.
    const Bytes input = Varied(9 * 131072 + 5000);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("block-engines-" + std::to_string(getpid()));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(input.data()),
                                                static_cast<std::streamsize>(input.size()));
    const std::string command = "pigz -z -9 -p 3 -c '" + file.string() + "'";
    Bytes theirs;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        unsigned char buffer[65536];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            theirs.insert(theirs.end(), buffer, buffer + got);
        pclose(pipe);
    }
    std::filesystem::remove(file);
    const Bytes ours = Compress(CompressionEngine::Zlib, input, 4, sfx::ParallelDeflateEncoder::kDefaultBlockSize);
    EXPECT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs);
}

}  // namespace
}  // namespace sfxpack
