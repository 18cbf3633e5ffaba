/*
 * Feeds streams made by zlib, whole, damaged or cut short, through DecompressionStream and checks
 * the bytes, positions, events and errors that come out. InflateAll builds the usual chain of
 * memory source, inflation and memory output, and InflateError turns its failure into text for the
 * tables. Tests that watch progress or positions build the same chain by hand, because they need
 * the source and the inflation while these are still in use.
 */
#include "package/decompression_stream.h"

#include <gtest/gtest.h>

#include "inflation_fixtures.h"
#include "package/errors.h"
#include "package/memory_stream.h"
#include "package/stream_copy.h"
#include "package/zlib_codes.h"

namespace sfx {
namespace {

using testing::Bytes;

Bytes InflateAll(const Bytes& compressed) {
    // Declared before the inflation that reads from it, so that it is destroyed after it.
    ReadOnlyMemoryStream source(compressed.data(), compressed.size());
    DecompressionStream inflation(source);
    MemoryStream out;
    // A count of 0 means copy until the inflation gives no more, so the inflated size need not be
    // known.
    CopyFrom(out, inflation, 0);
    return out.bytes();
}

// Gives the message of a ZlibError, or "no error" when everything inflated. An exception of
// another type passes through and fails the calling test.
std::string InflateError(const Bytes& compressed) {
    try {
        InflateAll(compressed);
    } catch (const ZlibError& e) {
        return e.what();
    }
    return "no error";
}

TEST(DecompressionStream, InflatesWhatZlibCompressedAndStopsAtStreamEnd) {
    const Bytes data = testing::TextBytes(300000);
    Bytes compressed = testing::ZlibCompress(data);
    compressed.insert(compressed.end(), {'t', 'a', 'i', 'l'});  // ignored, as in a padded resource
    EXPECT_EQ(InflateAll(compressed), data);
    // Even empty data compresses to a header, a block and a checksum, so this ends normally,
    // unlike the source of zero bytes further down.
    EXPECT_EQ(InflateAll(testing::ZlibCompress({})), Bytes{});
}

TEST(DecompressionStream, ProgressComesAfterEachSourceReadAndBeforeInflating) {
    // Noise does not shrink, so the source is long enough to need several reads.
    const Bytes data = testing::NoiseBytes(300000);
    const Bytes compressed = testing::ZlibCompress(data);
    ReadOnlyMemoryStream source(compressed.data(), compressed.size());
    DecompressionStream inflation(source);
    struct Event {
        std::int64_t inflated, sourceRead;
    };
    std::vector<Event> events;
    inflation.setOnProgress([&](DecompressionStream& sender) {
        EXPECT_EQ(&sender, &inflation);
        // Both positions are taken inside the event: the source has already moved past the new
        // piece, while the inflated count still stands where the previous pieces left it.
        events.push_back({sender.position(), source.position()});
    });
    MemoryStream out;
    CopyFrom(out, inflation, static_cast<std::int64_t>(data.size()));

    // Rounded up: a little over 300,000 compressed bytes make four full pieces of 65,536 and a
    // shorter fifth.
    const std::size_t pieces = (compressed.size() + 65535) / 65536;
    // Must stop the test on a mismatch, as the loop below indexes events up to this count.
    ASSERT_EQ(events.size(), pieces);
    EXPECT_EQ(events.front().inflated, 0);
    for (std::size_t i = 0; i < pieces; ++i) {
        // The minimum covers the last piece, which ends at the end of the source and not at a
        // multiple of 65,536.
        EXPECT_EQ(events[i].sourceRead, std::min<std::int64_t>(65536 * (i + 1), compressed.size()));
        if (i > 0) {
            EXPECT_GT(events[i].inflated, events[i - 1].inflated);
        }
    }
    // The last event comes before its own piece is inflated, so the total is not reached until
    // after it.
    EXPECT_LT(events.back().inflated, static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(inflation.position(), static_cast<std::int64_t>(data.size()));
}

TEST(DecompressionStream, EmptySourceRaisesOneEventThenAReadError) {
    ReadOnlyMemoryStream source(nullptr, 0);
    DecompressionStream inflation(source);
    std::vector<std::int64_t> positions;
    inflation.setOnProgress([&](DecompressionStream& s) { positions.push_back(s.position()); });
    char buffer[16];
    EXPECT_THROW(inflation.read(buffer, sizeof buffer), StreamReadError);
    // The second read fails in the same way but raises no further event, so the list keeps its
    // single 0.
    EXPECT_THROW(inflation.read(buffer, sizeof buffer), StreamReadError);
    EXPECT_EQ(positions, std::vector<std::int64_t>{0});
}

TEST(DecompressionStream, PositionIsTheOnlySeek) {
    const Bytes compressed = testing::ZlibCompress(testing::TextBytes(1000));
    ReadOnlyMemoryStream source(compressed.data(), compressed.size());
    DecompressionStream inflation(source);
    char buffer[300];
    EXPECT_EQ(inflation.read(buffer, sizeof buffer), sizeof buffer);
    EXPECT_EQ(inflation.position(), 300);
    // Moving by zero from the current place changes nothing and returns the position. Going back
    // to the start or skipping a single byte raises an error instead.
    EXPECT_EQ(inflation.seek(0, SeekOrigin::Current), 300);
    EXPECT_THROW(inflation.seek(0, SeekOrigin::Begin), Error);
    EXPECT_THROW(inflation.seek(1, SeekOrigin::Current), Error);
    EXPECT_THROW(inflation.size(), Error);
    EXPECT_THROW(inflation.write(buffer, 1), StreamWriteError);
    // Reads past the end return what is left, then nothing.
    char rest[1000];
    // 300 of the 1000 bytes are gone, so a request for 1000 gets 700.
    EXPECT_EQ(inflation.read(rest, sizeof rest), 700u);
    EXPECT_TRUE(inflation.finished());
    EXPECT_EQ(inflation.read(rest, sizeof rest), 0u);
    EXPECT_EQ(inflation.position(), 1000);
}

// Puts a chosen first header byte before the given data, with a second byte that passes the header
// check, so that inflation gets as far as judging the method or window. For 0x79, 121 * 256 leaves
// 7 over a multiple of 31, so FLG becomes 24. From 0 the loop adds at most 30, which leaves the
// dictionary bit 0x20 clear.
Bytes WithZlibHeader(std::uint8_t cmf, std::uint8_t flagBits, const Bytes& rest) {
    // The header check makes (CMF * 256 + FLG) a multiple of 31.
    std::uint8_t flg = flagBits;
    while ((cmf * 256 + flg) % 31 != 0) ++flg;
    Bytes out{cmf, flg};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

TEST(DecompressionStream, DamagedOrForeignDataIsADataError) {
    const Bytes data = testing::TextBytes(200000);
    const Bytes good = testing::ZlibCompress(data);
    const Bytes raw = testing::DeflateWith(data, -15);

    Bytes badBlockType = good;
    // The header takes two bytes, so byte 2 opens the first block: bit 0 marks a final block, and
    // bits 1 and 2, the mask 0x06, hold its type.
    badBlockType[2] |= 0x06;  // BTYPE 11 is reserved
    Bytes badStoredData = testing::ZlibCompress(testing::NoiseBytes(100000));
    badStoredData[badStoredData.size() / 2] ^= 0x55;  // caught by the checksum
    Bytes badChecksum = good;
    // The stream ends with its Adler-32 checksum, so this leaves all the compressed data intact
    // and only the final comparison fails.
    badChecksum.back() ^= 0x01;
    Bytes badHeaderCheck = good;
    // Changing the lowest bit shifts the 16-bit header value by one, so it can no longer be a
    // multiple of 31.
    badHeaderCheck[1] ^= 0x01;

    // The low four bits of CMF name the method, where only 8 is valid, and the high four give the
    // window as 2^(n+8) bytes. So 0x79 asks for method 9 and 0x88 for a window of 64 KiB.
    const std::pair<const char*, Bytes> cases[] = {
        {"block type", badBlockType},
        {"stored data", badStoredData},
        {"checksum", badChecksum},
        {"header check", badHeaderCheck},
        {"method", WithZlibHeader(0x79, 0, testing::Prefix(raw, 100))},
        {"window over 32 KiB", WithZlibHeader(0x88, 0, raw)},
        {"gzip wrapper", testing::DeflateWith(data, 31)},
        {"raw deflate", raw},
    };
    for (const auto& [what, input] : cases) EXPECT_EQ(InflateError(input), "data error") << what;
}

TEST(DecompressionStream, ErrorsCarryZlibsShortTexts) {
    const std::pair<int, const char*> cases[] = {
        {Z_DATA_ERROR, "data error"}, {Z_MEM_ERROR, "insufficient memory"}, {Z_STREAM_ERROR, "stream error"}};
    for (const auto& [code, text] : cases) {
        try {
            ThrowZlibError(code);
        } catch (const ZlibError& e) {
            EXPECT_STREQ(e.what(), text);
        }
    }
}

// zlib answers such a header with a request for the dictionary, not with an error code. The caller
// still has to see a failure.
TEST(DecompressionStream, PresetDictionaryFailsLikeDamagedData) {
    const Bytes data = testing::TextBytes(5000);
    const Bytes withDictionary = testing::DeflateWith(data, 15, testing::TextBytes(100));
    // Makes sure the input really asks for a dictionary; otherwise the error below would prove
    // nothing about one.
    ASSERT_NE(withDictionary[1] & 0x20, 0);  // FDICT
    EXPECT_EQ(InflateError(withDictionary), "data error");
}

TEST(DecompressionStream, CutSourceIsAReadErrorNotAnEndlessLoop) {
    const Bytes data = testing::NoiseBytes(200000);
    const Bytes compressed = testing::ZlibCompress(data);
    struct Case {
        std::size_t cut;
        bool allDataThere;  // only the checksum is missing
    };
    // The cuts leave half the header, the header alone, half the stream, all but the four checksum
    // bytes, and all but the last of these. In the last two every data byte can still be inflated.
    const Case cases[] = {{1, false}, {2, false}, {compressed.size() / 2, false},
                          {compressed.size() - 4, true}, {compressed.size() - 1, true}};
    for (const auto& c : cases) {
        const Bytes part = testing::Prefix(compressed, c.cut);
        ReadOnlyMemoryStream source(part.data(), part.size());
        DecompressionStream inflation(source);
        MemoryStream out;
        // Copying to the end gets every byte zlib could still give, then the error.
        EXPECT_THROW(CopyFrom(out, inflation, 0), StreamReadError) << c.cut;
        // Checked first because the comparison below reads as many bytes of data as were inflated.
        ASSERT_LE(out.bytes().size(), data.size());
        EXPECT_TRUE(std::equal(out.bytes().begin(), out.bytes().end(), data.begin())) << c.cut;
        EXPECT_EQ(out.bytes().size() == data.size(), c.allDataThere) << c.cut;

        // An exact-length copy never asks beyond Size, so a missing checksum alone passes.
        ReadOnlyMemoryStream again(part.data(), part.size());
        DecompressionStream exact(again);
        MemoryStream out2;
        const auto size = static_cast<std::int64_t>(data.size());
        if (c.allDataThere) {
            EXPECT_EQ(CopyFrom(out2, exact, size), size);
        } else {
            EXPECT_THROW(CopyFrom(out2, exact, size), StreamReadError) << c.cut;
        }
    }
}

}  // namespace
}  // namespace sfx
