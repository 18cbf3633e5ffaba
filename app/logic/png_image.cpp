/*
 * Turns the bytes of a PNG into straight RGBA rows, and blends such an image over one background
 * colour. DecodePng walks the chunks once, checks each checksum, and gathers the palette and the
 * joined image data. Only after the end chunk does it inflate that data, undo the row filters and,
 * for a palette image, replace the indices by colours. Rejected input leaves through fail as an
 * Error, so a caller never gets a half-decoded image.
 */
#include "app/logic/png_image.h"

#include "package/errors.h"
#include "package/zlib_inflater.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace sfx {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kBytesPerPixel = 4;
constexpr std::uint8_t kTrueColourAlpha = 6;
constexpr std::uint8_t kPalette = 3;

[[noreturn]] void fail(const char* what) { throw Error(std::string("PNG-Bild ungültig: ") + what); }

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The whole zlib stream must yield exactly out.size() bytes. The image's
// own texts, not zlib's: a damaged logo is a fault of the build.
void inflateExactly(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    ZlibInflater inflater(kZlibStreamWindowBits);
    z_stream& stream = inflater.state();
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&stream, Z_FINISH);
    // Z_BUF_ERROR can mean that either side ran out. With room left in the output it was the
    // input, and the stream falls through to the damaged case.
    if (rc == Z_BUF_ERROR && stream.avail_out == 0) {
        // Output full before the end: only the end marker and checksum may remain.
        std::uint8_t probe = 0;
        // One spare byte lets inflate reach the end marker. If the byte gets written, the stream
        // holds more than the header's size allows.
        stream.next_out = &probe;
        stream.avail_out = 1;
        rc = inflate(&stream, Z_FINISH);
        if (rc != Z_STREAM_END || stream.avail_out == 0) fail("zu viele Bilddaten");
        return;
    }
    if (rc != Z_STREAM_END) fail("Bilddaten beschädigt");
    // A stream can end cleanly and still be short; the missing rows would otherwise pass as zeros.
    if (stream.avail_out != 0) fail("zu wenige Bilddaten");
}

// Picks whichever of left, above and corner lies closest to left + above - corner. For 50, 60 and
// 58 the estimate is 52, the distances are 2, 8 and 6, and 50 is taken. Ties go to a, then b; the
// encoder subtracted the same choice, so another order would spoil the pixels.
std::uint8_t paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    const int p = int{a} + int{b} - int{c};
    const int pa = std::abs(p - int{a});
    const int pb = std::abs(p - int{b});
    const int pc = std::abs(p - int{c});
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the per-row filters; `raw` holds (1 + stride) bytes a row, the
// filters look `bpp` bytes back.
void unfilter(std::vector<std::uint8_t>& raw, std::size_t stride, std::size_t bpp, std::uint32_t height,
              std::vector<std::uint8_t>& pixels) {
    pixels.resize(stride * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        // The filter byte leads each raw row but is not copied: with a stride of 8, row 2 starts
        // at byte 18 of raw and byte 16 of pixels.
        const std::uint8_t filter = raw[y * (stride + 1)];
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        std::uint8_t* row = &pixels[y * stride];
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // Neighbours come from bytes already restored, not from raw, so rows must run top-down
            // and bytes left to right. Outside the image they count as 0.
            const std::uint8_t left = i >= bpp ? row[i - bpp] : 0;
            const std::uint8_t above = up ? up[i] : 0;
            const std::uint8_t corner = (up && i >= bpp) ? up[i - bpp] : 0;
            std::uint8_t predictor = 0;
            switch (filter) {
                case 0: predictor = 0; break;
                case 1: predictor = left; break;
                case 2: predictor = above; break;
                case 3: predictor = static_cast<std::uint8_t>((int{left} + int{above}) / 2); break;
                case 4: predictor = paeth(left, above, corner); break;
                default: fail("unbekannter Zeilenfilter");
            }
            // The sum wraps modulo 256, as the filters require: 200 + 100 is stored as 44.
            row[i] = static_cast<std::uint8_t>(in[i] + predictor);
        }
    }
}

}  // namespace

RgbaImage DecodePng(std::span<const std::uint8_t> data) {
    if (data.size() < kSignature.size() || std::memcmp(data.data(), kSignature.data(), kSignature.size()) != 0)
        fail("keine PNG-Signatur");

    RgbaImage image;
    std::uint8_t colourType = 0;
    // RGBA a palette entry; entries without a tRNS value are opaque.
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> compressed;
    bool seenHeader = false;
    bool seenData = false;
    bool seenEnd = false;
    std::size_t at = kSignature.size();
    while (!seenEnd) {
        // Length, type and checksum take 12 bytes beside the body. The checks keep `at` within the
        // data, so this subtraction cannot wrap.
        if (data.size() - at < 12) fail("abgeschnitten");
        const std::uint32_t length = readBigEndian32(&data[at]);
        // Compared with what is left rather than added to `at`, because a length near 2^32 could
        // overflow a 32-bit size_t.
        if (length > data.size() - at - 12) fail("abgeschnitten");
        const std::uint8_t* type = &data[at + 4];
        const std::uint8_t* body = &data[at + 8];
        const std::uint32_t storedCrc = readBigEndian32(body + length);
        // The checksum covers the type and the body but not the length field, hence 4 + length.
        if (crc32(crc32(0, nullptr, 0), type, 4 + length) != storedCrc) fail("Prüfsumme falsch");
        at += 12 + std::size_t{length};

        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (seenHeader || length != 13) fail("IHDR");
            image.width = readBigEndian32(body);
            image.height = readBigEndian32(body + 4);
            // This limit also bounds the buffers below: 4096 x 4096 RGBA needs (16384 + 1) * 4096
            // = 67112960 raw bytes.
            if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide)
                fail("Bildgröße");
            colourType = body[9];
            if (body[8] != 8 || (colourType != kTrueColourAlpha && colourType != kPalette))
                fail("nur RGBA oder Palette mit 8 Bit je Kanal");
            if (body[10] != 0 || body[11] != 0 || body[12] != 0) fail("Kompression, Filter oder Zeilensprung");
            seenHeader = true;
        } else if (!seenHeader) {
            fail("IHDR fehlt");
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            // At most 256 colours of three bytes, once, and before the image data. An RGBA image
            // may carry a palette too, but it is not used.
            if (!palette.empty() || seenData || length == 0 || length % 3 != 0 || length > 256 * 3) fail("PLTE");
            for (std::uint32_t i = 0; i < length; i += 3) palette.insert(palette.end(), {body[i], body[i + 1], body[i + 2], 255});
        } else if (std::memcmp(type, "tRNS", 4) == 0 && colourType == kPalette) {
            // Overwrites the 255 in every fourth palette byte, so the palette must come first. In
            // an RGBA image this chunk is skipped.
            if (palette.empty() || seenData || length > palette.size() / 4) fail("tRNS");
            for (std::uint32_t i = 0; i < length; ++i) palette[i * 4 + 3] = body[i];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (colourType == kPalette && palette.empty()) fail("PLTE fehlt");
            // The zlib stream may be cut between chunks at any byte, so the pieces are joined
            // before inflating.
            compressed.insert(compressed.end(), body, body + length);
            seenData = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            seenEnd = true;
        } else if ((type[0] & 0x20) == 0) {
            // A clear 0x20 bit means an upper-case first letter, PNG's sign for a chunk that the
            // decoder must understand.
            fail("unbekannter kritischer Abschnitt");  // ancillary chunks are skipped
        }
    }
    if (!seenData) fail("IDAT fehlt");

    // For a palette image the filters work on the one-byte indices, not on the colours.
    const std::size_t bpp = colourType == kPalette ? 1 : kBytesPerPixel;
    const std::size_t stride = std::size_t{image.width} * bpp;
    std::vector<std::uint8_t> raw((stride + 1) * image.height);
    inflateExactly(compressed, raw);
    unfilter(raw, stride, bpp, image.height, image.pixels);
    if (colourType == kPalette) {
        // Until here pixels holds indices. They move out because each byte grows to four.
        const std::vector<std::uint8_t> indices = std::move(image.pixels);
        image.pixels.resize(indices.size() * kBytesPerPixel);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const std::size_t entry = std::size_t{indices[i]} * kBytesPerPixel;
            // With 16 colours the palette has 64 bytes; index 16 gives entry 64 and is refused
            // before the copy.
            if (entry >= palette.size()) fail("Palettenindex");
            std::memcpy(&image.pixels[i * kBytesPerPixel], &palette[entry], kBytesPerPixel);
        }
    }
    return image;
}

std::vector<std::uint32_t> CompositeOver(const RgbaImage& image, std::uint8_t red, std::uint8_t green,
                                         std::uint8_t blue) {
    // The image must hold four bytes for each of these pixels, as DecodePng leaves it.
    const std::size_t count = std::size_t{image.width} * image.height;
    std::vector<std::uint32_t> out(count);
    auto mix = [](std::uint8_t top, std::uint8_t bottom, std::uint8_t alpha) {
        // Rounded: a fully opaque or fully clear pixel keeps its exact colour.
        const unsigned v = unsigned{top} * alpha + unsigned{bottom} * (255u - alpha);
        // 200 over 100 at alpha 128 gives (38300 + 127) / 255 = 150. The result never exceeds 255,
        // so no channel spills into its neighbour when shifted.
        return (v + 127u) / 255u;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &image.pixels[i * kBytesPerPixel];
        out[i] = (mix(p[0], red, p[3]) << 16) | (mix(p[1], green, p[3]) << 8) | mix(p[2], blue, p[3]);
    }
    return out;
}

}  // namespace sfx
