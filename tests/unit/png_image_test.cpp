// The logo decoder: a file written by an independent encoder (ImageMagick,
// adaptive filters, ancillary chunks), every row filter, and the ways a
// damaged or unsupported file is refused.
#include "app/logic/png_image.h"

#include "package/errors.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace sfx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// `convert -size 7x5 -depth 8 rgba:px.rgba -define png:color-type=6 -quality 95 fx.png`
// of the pixels that expectedPixel() describes.
const Bytes kImageMagickPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x05, 0x08, 0x06, 0x00, 0x00, 0x00, 0x89, 0x9a, 0xf6,
    0xd8, 0x00, 0x00, 0x00, 0x04, 0x67, 0x41, 0x4d, 0x41, 0x00, 0x00, 0xb1, 0x8f, 0x0b, 0xfc, 0x61,
    0x05, 0x00, 0x00, 0x00, 0x20, 0x63, 0x48, 0x52, 0x4d, 0x00, 0x00, 0x7a, 0x26, 0x00, 0x00, 0x80,
    0x84, 0x00, 0x00, 0xfa, 0x00, 0x00, 0x00, 0x80, 0xe8, 0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0xea,
    0x60, 0x00, 0x00, 0x3a, 0x98, 0x00, 0x00, 0x17, 0x70, 0x9c, 0xba, 0x51, 0x3c, 0x00, 0x00, 0x00,
    0x06, 0x62, 0x4b, 0x47, 0x44, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0xa0, 0xbd, 0xa7, 0x93, 0x00,
    0x00, 0x00, 0x5c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x2d, 0xcc, 0xb1, 0x0d, 0x03, 0x21, 0x10,
    0x00, 0xc1, 0xb1, 0x84, 0xe4, 0xc0, 0xe1, 0xd5, 0x00, 0x1d, 0x20, 0x71, 0x3d, 0x7c, 0x35, 0xee,
    0x80, 0x8c, 0xb2, 0x08, 0xdd, 0x15, 0x4e, 0x88, 0x47, 0xbb, 0xaf, 0xcf, 0xfb, 0xa7, 0x72, 0x2a,
    0xb3, 0xb2, 0x2b, 0xab, 0x32, 0x2a, 0xa7, 0xe8, 0x0e, 0x31, 0x89, 0x4d, 0x2c, 0x62, 0x10, 0x87,
    0x98, 0x45, 0x77, 0xa1, 0x2d, 0x72, 0xd0, 0x0e, 0x6d, 0xd2, 0x76, 0xd1, 0xdd, 0x22, 0x07, 0x79,
    0xc8, 0x49, 0x6e, 0x72, 0x15, 0xdd, 0x5d, 0xb5, 0x0b, 0xcf, 0xe6, 0x59, 0x7c, 0xc7, 0x1f, 0xa5,
    0xca, 0x1b, 0x68, 0xb4, 0x9f, 0xbc, 0x76, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae,
    0x42, 0x60, 0x82,
};

// The picture behind the embedded file, computed instead of stored. Alpha cycles along x + y, so
// clear, opaque and partly clear pixels all occur. At x = 2, y = 1 it gives 2 * 37 + 11 = 85, 53 +
// 7 = 60, 2 * 19 + 200 = 238 and kAlpha[3] = 64.
std::array<std::uint8_t, 4> expectedPixel(unsigned x, unsigned y) {
    static constexpr std::uint8_t kAlpha[] = {0, 255, 128, 64, 200};
    return {static_cast<std::uint8_t>((x * 37 + 11) % 256), static_cast<std::uint8_t>((y * 53 + 7) % 256),
            static_cast<std::uint8_t>((x * y * 19 + 200) % 256), kAlpha[(x + y) % 5]};
}

// PNG stores its numbers with the high byte first: 0x01020304 is appended as 01 02 03 04.
void appendBigEndian32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the body alone while the CRC covers type and body, which is why those two are
// joined first. An empty body gives length 0 and a CRC over the four letters; type must have at
// least four characters.
void appendChunk(Bytes& out, const char* type, const Bytes& body) {
    appendBigEndian32(out, static_cast<std::uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    appendBigEndian32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// The 13 bytes of an IHDR body: after the two sides come bit depth 8, the colour type (6 is RGBA,
// 3 palette, 2 RGB), compression and filter method 0, and the interlace flag.
Bytes header(std::uint32_t width, std::uint32_t height, std::uint8_t colourType = 6, std::uint8_t interlace = 0) {
    Bytes body;
    appendBigEndian32(body, width);
    appendBigEndian32(body, height);
    body.insert(body.end(), {8, colourType, 0, 0, interlace});
    return body;
}

// size goes in as the room available and comes back as the length used, so the buffer is cut to it
// afterwards; otherwise unused bytes would end up in the image data.
Bytes compress(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

// Picks whichever of left, up and corner lies nearest to a + b - c. Ties go to a, then b, an order
// that encoder and decoder must share. For 10, 20 and 12 the estimate is 18, the distances are 8,
// 2 and 6, and the result is 20.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Row y uses filter y % 5, so five rows cover every filter type.
Bytes filteredRows(const Bytes& pixels, std::uint32_t width, std::uint32_t height, std::size_t bpp = 4) {
    const std::size_t stride = width * bpp;
    Bytes raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t filter = static_cast<std::uint8_t>(y % 5);
        // The filter byte leads its row, so the result is height * (1 + stride) bytes long.
        raw.push_back(filter);
        for (std::size_t i = 0; i < stride; ++i) {
            const int cur = pixels[y * stride + i];
            // Neighbours come from the unfiltered pixels and count as zero outside the image. bpp
            // is the distance to the same channel of the pixel before: four bytes for RGBA, one
            // for palette indices.
            const int left = i >= bpp ? pixels[y * stride + i - bpp] : 0;
            const int up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            const int corner = (y > 0 && i >= bpp) ? pixels[(y - 1) * stride + i - bpp] : 0;
            // The values are ints so that the average does not wrap: 200 and 100 give 150, where a
            // sum cut to a byte would give 22.
            const int predictor = filter == 1 ? left : filter == 2 ? up : filter == 3 ? (left + up) / 2
                                : filter == 4 ? paeth(left, up, corner) : 0;
            // The difference wraps modulo 256: 5 with predictor 10 is stored as 251, and adding 10
            // again yields 5.
            raw.push_back(static_cast<std::uint8_t>(cur - predictor));
        }
    }
    return raw;
}

// `before` are chunks (type, body) between IHDR and the image data.
Bytes png(const Bytes& ihdr, const Bytes& raw, bool withEnd = true,
          const std::vector<std::pair<const char*, Bytes>>& before = {}) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(out, "IHDR", ihdr);
    // Written in the order given and without checks, so a test can also build doubled or misplaced
    // chunks.
    for (const auto& [type, body] : before) appendChunk(out, type, body);
    const Bytes data = compress(raw);
    // Split in two IDAT chunks: decoders must join them.
    const Bytes first(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
    // The cut is made by byte count alone, so neither half is a zlib stream of its own.
    const Bytes second(data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2), data.end());
    appendChunk(out, "IDAT", first);
    appendChunk(out, "IDAT", second);
    if (withEnd) appendChunk(out, "IEND", {});
    return out;
}

// Each channel has its own formula, so swapped channels or a wrong neighbour change the bytes.
// Values wrap at 256: x = 5, y = 9 gives 172, 210, 549 - 512 = 37 and 264 - 256 = 8.
Bytes gradient(std::uint32_t width, std::uint32_t height) {
    Bytes pixels;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x * 29 + y * 3), static_cast<std::uint8_t>(255 - x * y),
                                         static_cast<std::uint8_t>(y * 61), static_cast<std::uint8_t>(x * 51 + y)});
    return pixels;
}

TEST(PngImage, DecodesAFileFromAnIndependentEncoder) {
    const RgbaImage image = DecodePng(kImageMagickPng);
    // The loops below index by these sizes, so a wrong one has to end the test here.
    ASSERT_EQ(image.width, 7u);
    ASSERT_EQ(image.height, 5u);
    for (unsigned y = 0; y < 5; ++y)
        for (unsigned x = 0; x < 7; ++x) {
            const auto want = expectedPixel(x, y);
            for (unsigned c = 0; c < 4; ++c)
                ASSERT_EQ(image.pixels[(y * 7 + x) * 4 + c], want[c]) << "x=" << x << " y=" << y << " c=" << c;
        }
}

TEST(PngImage, UndoesEveryRowFilter) {
    // Ten rows run through the five filters twice, and the second round has a row above for every
    // filter.
    const Bytes pixels = gradient(6, 10);
    const RgbaImage image = DecodePng(png(header(6, 10), filteredRows(pixels, 6, 10)));
    EXPECT_EQ(image.pixels, pixels);
}

// Indices through every row filter (one byte back, not four), a palette
// whose last entries have no alpha (opaque), and the damaged forms.
TEST(PngImage, DecodesPaletteImages) {
    // Twelve bytes make four entries, so 3 is the last valid index. The alpha list covers entries
    // 0 and 1 only.
    const Bytes palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 255, 0, 7};
    const Bytes alpha = {0, 128};
    Bytes indices;
    // Row y holds y, y + 3, y + 2 and y + 1, each modulo 4, so every row uses all four entries and
    // starts on another one than the row before.
    for (unsigned i = 0; i < 4 * 5; ++i) indices.push_back(static_cast<std::uint8_t>((i * 7 + i / 4) % 4));
    const Bytes rows = filteredRows(indices, 4, 5, 1);
    const RgbaImage image = DecodePng(png(header(4, 5, 3), rows, true, {{"PLTE", palette}, {"tRNS", alpha}}));
    ASSERT_EQ(image.pixels.size(), indices.size() * 4);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const unsigned entry = indices[i];
        const Bytes expected = {palette[entry * 3], palette[entry * 3 + 1], palette[entry * 3 + 2],
                                entry < alpha.size() ? alpha[entry] : std::uint8_t{255}};
        EXPECT_EQ(Bytes(image.pixels.begin() + i * 4, image.pixels.begin() + i * 4 + 4), expected) << i;
    }

    Bytes pastPalette = indices;  // unfiltered rows
    // Puts filter byte 0 before each row of four indices. The rows already done are five bytes
    // long, hence the insertions at 0, 5, 10, 15 and 20.
    for (std::size_t y = 0; y < 5; ++y) pastPalette.insert(pastPalette.begin() + y * 5, 0);
    pastPalette.back() = 4;  // one past the four entries
    // Apart from the index case the rows are the ones decoded above, so the refusal has to come
    // from the palette chunks: eleven bytes in PLTE, say, or five alpha values for four entries.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"no PLTE", png(header(4, 5, 3), rows)},
        {"index past the palette", png(header(4, 5, 3), pastPalette, true, {{"PLTE", palette}})},
        {"PLTE not a multiple of three", png(header(4, 5, 3), rows, true, {{"PLTE", Bytes(palette.begin(), palette.end() - 1)}})},
        {"two PLTE", png(header(4, 5, 3), rows, true, {{"PLTE", palette}, {"PLTE", palette}})},
        {"tRNS longer than the palette", png(header(4, 5, 3), rows, true, {{"PLTE", palette}, {"tRNS", Bytes(5, 1)}})},
        {"tRNS before PLTE", png(header(4, 5, 3), rows, true, {{"tRNS", alpha}, {"PLTE", palette}})},
    };
    for (const auto& c : cases) EXPECT_THROW(DecodePng(c.file), Error) << c.name;
}

TEST(PngImage, RefusesDamagedOrUnsupportedFiles) {
    const Bytes pixels = gradient(3, 2);
    const Bytes good = png(header(3, 2), filteredRows(pixels, 3, 2));
    // The unaltered file has to decode, or the refusals below could be due to the helpers and
    // prove nothing.
    ASSERT_NO_THROW(DecodePng(good));

    Bytes badCrc = good;
    // The signature takes 8 bytes, length and type 8 more and the body 13, so the stored CRC
    // occupies offsets 29 to 32. Flipping a bit at 30 leaves the header values valid and only
    // breaks the match.
    badCrc[30] ^= 0x01;  // inside the IHDR body
    Bytes badSignature = good;
    badSignature[1] = 'p';
    Bytes badFilter = filteredRows(pixels, 3, 2);
    // The first byte is the filter of row 0, and the known types end at 4.
    badFilter[0] = 5;
    // Two rows of 1 + 12 bytes make 26. This variant has 25 and the next 27, each compressed into
    // a whole zlib stream, so only the inflated length is wrong.
    Bytes shortData = filteredRows(pixels, 3, 2);
    shortData.pop_back();
    Bytes longData = filteredRows(pixels, 3, 2);
    longData.push_back(0);
    Bytes unknownCritical = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(unknownCritical, "IHDR", header(3, 2));
    // An upper-case first letter marks a chunk as critical: a decoder that does not know it may
    // not skip it. appendChunk gives it a correct CRC, so the checksum is not the cause.
    appendChunk(unknownCritical, "ABCD", {1, 2});
    Bytes noData = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(noData, "IHDR", header(3, 2));
    appendChunk(noData, "IEND", {});

    // An empty IEND chunk takes 12 bytes, so cutting off 20 also removes the last 8 of the second
    // IDAT. The zero-width and too-large files carry no rows at all, their sides alone being
    // reason to refuse.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"signature", badSignature},
        {"checksum", badCrc},
        {"cut inside a chunk", Bytes(good.begin(), good.end() - 20)},
        {"no IEND", png(header(3, 2), filteredRows(pixels, 3, 2), false)},
        {"RGB without alpha", png(header(3, 2, 2), filteredRows(pixels, 3, 2))},
        {"interlaced", png(header(3, 2, 6, 1), filteredRows(pixels, 3, 2))},
        {"zero width", png(header(0, 2), {})},
        {"too large", png(header(kMaxPngSide + 1, 1), {})},
        {"unknown filter", png(header(3, 2), badFilter)},
        {"too little image data", png(header(3, 2), shortData)},
        {"surplus image data", png(header(3, 2), longData)},
        {"unknown critical chunk", unknownCritical},
        {"no IDAT", noData},
    };
    for (const auto& c : cases) EXPECT_THROW(DecodePng(c.file), Error) << c.name;
}

TEST(PngImage, CompositesOverTheBackgroundWithRounding) {
    RgbaImage image;
    image.width = 3;
    image.height = 1;
    image.pixels = {255, 255, 255, 0, /**/ 0, 230, 255, 255, /**/ 255, 255, 255, 128};
    // The background is red 1, green 119 and blue 215, or 01, 77 and D7 in hex. Results are laid
    // out as 0x00RRGGBB, with the top byte zero even for opaque pixels.
    const std::vector<std::uint32_t> out = CompositeOver(image, 1, 119, 215);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], 0x000177D7u);  // clear: the background exactly
    EXPECT_EQ(out[1], 0x0000E6FFu);  // opaque: the pixel exactly
    // Red works out as (32640 + 127 + 127) / 255 = 128, or 0x80. Adding 127, about half the
    // divisor, makes the integer division round to the nearest value.
    EXPECT_EQ(out[2], 0x0080BBEBu);  // half: (255*128 + bg*127 + 127) / 255 per channel
}

}  // namespace
}  // namespace sfx
