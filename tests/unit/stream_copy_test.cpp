/*
 * Pins how CopyFrom moves bytes between streams, using sources that are slow or too short and
 * destinations that fill up. A positive count sizes the destination in advance and fills it chunk
 * by chunk; zero or a negative count copies until the source ends. When a counted copy runs short
 * on either side, it throws and leaves the destination cut back to its last whole chunk. Sink
 * records sizes and writes, so that these steps can be checked as well as the bytes.
 */
#include "package/stream_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "inflation_fixtures.h"
#include "package/decompression_stream.h"
#include "package/errors.h"
#include "package/memory_stream.h"

namespace sfx {
namespace {

using testing::Bytes;
constexpr std::int64_t kMiB = 1048576;

// Hands out at most a few bytes per read, as a slow source would.
class TrickleSource : public ReadOnlyMemoryStream {
public:
    TrickleSource(const Bytes& bytes, std::size_t perRead)
        : ReadOnlyMemoryStream(bytes.data(), bytes.size()), perRead_(perRead) {}
    std::size_t read(void* buffer, std::size_t count) override {
        // Capping the count gives short reads long before the end, so a copy that took a short
        // read for the end would stop after seven bytes in the first test.
        return ReadOnlyMemoryStream::read(buffer, std::min(count, perRead_));
    }

private:
    std::size_t perRead_;
};

// Records each write and runs out of space after `room` bytes, like a full
// disk, while still letting its size be set.
class Sink : public MemoryStream {
public:
    explicit Sink(std::size_t room = SIZE_MAX) : room_(room) {}
    std::size_t write(const void* buffer, std::size_t count) override {
        const std::size_t here = static_cast<std::size_t>(position());
        // Full is reported as a count of 0, not by an exception, so turning it into an error is
        // the copy's work. Such a call is not recorded in `writes`.
        if (here >= room_) return 0;
        const std::size_t n = std::min(count, room_ - here);
        writes.push_back(n);
        return MemoryStream::write(buffer, n);
    }
    void setSize(std::int64_t newSize) override {
        sizes.push_back(newSize);
        MemoryStream::setSize(newSize);
    }
    std::vector<std::size_t> writes;
    std::vector<std::int64_t> sizes;

private:
    std::size_t room_;
};

TEST(CopyFrom, ReadsEachChunkWholeBeforeWritingIt) {
    const Bytes data = testing::NoiseBytes(10000);
    TrickleSource source(data, 7);
    Sink sink;
    EXPECT_EQ(CopyFrom(sink, source, 10000, 4096), 10000);
    EXPECT_EQ(sink.bytes(), data);
    // 10000 bytes make two full chunks and a rest of 1808. The seven-byte reads must not show
    // here.
    EXPECT_EQ(sink.writes, (std::vector<std::size_t>{4096, 4096, 1808}));
    EXPECT_EQ(sink.sizes, std::vector<std::int64_t>{10000});
}

TEST(CopyFrom, BufferShrinksToASmallCount) {
    const Bytes data = testing::NoiseBytes(500);
    ReadOnlyMemoryStream source(data.data(), data.size());
    Sink sink;
    EXPECT_EQ(CopyFrom(sink, source, 100), 100);
    EXPECT_EQ(sink.writes, std::vector<std::size_t>{100});
    EXPECT_EQ(sink.bytes(), testing::Prefix(data, 100));
    // The source must stop at exactly 100 of its 500 bytes, so that the next reader finds what
    // follows.
    EXPECT_EQ(source.position(), 100);
}

TEST(CopyFrom, DestinationIsSizedFromItsPosition) {
    const Bytes data = testing::NoiseBytes(50);
    ReadOnlyMemoryStream source(data.data(), data.size());
    Sink sink;
    sink.writeExact("0123456789", 10);
    CopyFrom(sink, source, 20);
    // Ten bytes are there already, so a count of 20 has to give 30; sizing from the start would
    // give 20.
    EXPECT_EQ(sink.sizes, std::vector<std::int64_t>{30});
    EXPECT_EQ(sink.bytes().size(), 30u);
    EXPECT_EQ(sink.position(), 30);
}

// The package path: inflated bytes into the ZIP file with 1 MiB chunks.
struct InflatedCopy {
    std::int64_t count;
    std::int64_t streamLength;
    std::int64_t expectedLength;  // what the destination holds afterwards
    bool readError;
};

// By its fields: the default printer would show the padding after
// `readError`, which differs from build to build, in every case's name.
void PrintTo(const InflatedCopy& c, std::ostream* out) {
    *out << "count " << c.count << ", stream " << c.streamLength << ", expected " << c.expectedLength
         << (c.readError ? ", read error" : "");
}

class CopyFromInflation : public ::testing::TestWithParam<InflatedCopy> {};

// With 3 MiB asked of a stream of 2 MiB + 500000 bytes, two chunks are complete and the third
// falls short, so 2 MiB stay and the last 500000 bytes are dropped. Asking for 100 of 50 leaves
// nothing, as the buffer shrinks to 100 and even that is not filled.
TEST_P(CopyFromInflation, LeavesWholeChunks) {
    const auto& c = GetParam();
    const Bytes data = testing::TextBytes(static_cast<std::size_t>(c.streamLength));
    const Bytes compressed = testing::ZlibCompress(data);
    ReadOnlyMemoryStream source(compressed.data(), compressed.size());
    DecompressionStream inflation(source);
    Sink zip;
    if (c.readError) {
        try {
            CopyFrom(zip, inflation, c.count, kCopyBufferSize);
            ADD_FAILURE() << "no error";
        } catch (const StreamReadError& e) {
            EXPECT_STREQ(e.what(), "Stream-Lesefehler");
        }
    } else {
        CopyFrom(zip, inflation, c.count, kCopyBufferSize);
    }
    EXPECT_EQ(zip.bytes(), testing::Prefix(data, static_cast<std::size_t>(c.expectedLength)));
    EXPECT_EQ(zip.position(), c.expectedLength);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CopyFromInflation,
    ::testing::Values(
        InflatedCopy{0, 2 * kMiB + 123, 2 * kMiB + 123, false},          // zero: to the end
        InflatedCopy{-1, kMiB + 5, kMiB + 5, false},                      // negative: to the end
        InflatedCopy{INT32_MIN, 3000, 3000, false},                       // top bit set
        InflatedCopy{kMiB + 17, 2 * kMiB, kMiB + 17, false},              // smaller cuts
        InflatedCopy{3 * kMiB, 2 * kMiB + 500000, 2 * kMiB, true},        // larger: whole chunks
        InflatedCopy{2 * kMiB + 1, 2 * kMiB, 2 * kMiB, true},             // exact multiple: complete
        InflatedCopy{100, 50, 0, true}));                                 // short of a single chunk

TEST(CopyFrom, FullDiskIsAWriteErrorAndCutsBackToWholeChunks) {
    const Bytes data = testing::NoiseBytes(3 * kMiB);
    ReadOnlyMemoryStream source(data.data(), data.size());
    Sink disk(2 * kMiB + 1000);
    try {
        CopyFrom(disk, source, 3 * kMiB);
        ADD_FAILURE() << "no error";
    } catch (const StreamWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream-Schreibfehler");
    }
    // The third chunk finds room for 1000 of its bytes. The size goes first to the full 3 MiB and
    // then, after the failed write, to 2 MiB, which removes both the partial chunk and the unused
    // space.
    EXPECT_EQ(disk.sizes, (std::vector<std::int64_t>{3 * kMiB, 2 * kMiB}));
    EXPECT_EQ(disk.bytes(), testing::Prefix(data, 2 * kMiB));
}

TEST(CopyFrom, WriteErrorWhenCopyingToTheEnd) {
    const Bytes data = testing::NoiseBytes(5000);
    ReadOnlyMemoryStream source(data.data(), data.size());
    MemoryStream limited;
    limited.setLimit(4000);
    // The limit of 4000 falls on a chunk border: four chunks of 1000 fit and the fifth fails, so
    // there is no partial chunk to cut away.
    EXPECT_THROW(CopyFrom(limited, source, 0, 1000), StreamWriteError);
    EXPECT_EQ(limited.bytes(), testing::Prefix(data, 4000));
}

}  // namespace
}  // namespace sfx
