/*
 * Checks that the header record survives encoding and decoding. It is a 268-byte block: a signed
 * 32-bit little-endian size, then 132 UTF-16 units of name padded with zeros. The tests turn a
 * header into bytes and read it back, or start from raw bytes, so both directions are held to the
 * same layout.
 */
#include "package/sfx_header.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "package/errors.h"

namespace sfx {
namespace {

TEST(SfxHeader, EncodesSizeLittleEndianAndNameAsZeroPaddedUtf16) {
    // 76225310 is 0x048B1B1E, so the low byte 0x1E comes first. The eight letters of the default
    // name take bytes 4 to 19, and the padding starts at 20.
    const auto bytes = EncodeSfxHeader(MakeSfxHeader(76225310));
    ASSERT_EQ(bytes.size(), 268u);
    EXPECT_EQ(bytes[0], 0x1E);
    EXPECT_EQ(bytes[1], 0x1B);
    EXPECT_EQ(bytes[2], 0x8B);
    EXPECT_EQ(bytes[3], 0x04);
    const char name[] = "horalith";
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(bytes[4 + 2 * i], name[i]);
        EXPECT_EQ(bytes[5 + 2 * i], 0);
    }
    for (std::size_t i = 4 + 16; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << "offset " << i;
}

TEST(SfxHeader, SizeIsSigned) {
    struct Case {
        std::uint8_t b0, b1, b2, b3;
        std::int32_t size;
    };
    const Case cases[] = {
        {0x00, 0x00, 0x00, 0x00, 0},
        {0xFF, 0xFF, 0xFF, 0xFF, -1},
        {0x00, 0x00, 0x00, 0x80, INT32_MIN},
        {0xFF, 0xFF, 0xFF, 0x7F, INT32_MAX},
        {0x1E, 0x1B, 0x8B, 0x04, 76225310},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> raw(268, 0);
        raw[0] = c.b0, raw[1] = c.b1, raw[2] = c.b2, raw[3] = c.b3;
        const auto header = DecodeSfxHeader(raw.data(), raw.size());
        ASSERT_TRUE(header);
        EXPECT_EQ(header->Size, c.size);
        // Byte 3 carries the sign, so writing it back shows that INT32_MIN keeps its 0x80.
        EXPECT_EQ(EncodeSfxHeader(*header)[3], c.b3);
    }
}

TEST(SfxHeader, DecodeNeedsWholeRecordAndIgnoresTrailingBytes) {
    const auto encoded = EncodeSfxHeader(MakeSfxHeader(5, u"\u00e4x"));
    std::vector<std::uint8_t> raw(encoded.begin(), encoded.end());
    EXPECT_FALSE(DecodeSfxHeader(raw.data(), 267));
    EXPECT_FALSE(DecodeSfxHeader(raw.data(), 0));
    EXPECT_FALSE(IsCompleteSfxHeader(267));
    EXPECT_TRUE(IsCompleteSfxHeader(268));
    raw.resize(400, 0xAB);
    const auto header = DecodeSfxHeader(raw.data(), raw.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Size, 5);
    EXPECT_EQ(SfxHeaderName(*header), u"\u00e4x");
}

// A full name has no terminating zero, so the reader has to stop at the end of the field.
TEST(SfxHeader, NameMayFillAllUnitsButNoMore) {
    const std::u16string full(132, u'n');
    const auto header = DecodeSfxHeader(EncodeSfxHeader(MakeSfxHeader(1, full)).data(), 268);
    EXPECT_EQ(SfxHeaderName(*header), full);
    EXPECT_EQ(SfxHeaderName(MakeSfxHeader(1, u"")), u"");
    EXPECT_THROW(MakeSfxHeader(1, std::u16string(133, u'n')), Error);
}

}  // namespace
}  // namespace sfx
