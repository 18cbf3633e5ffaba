// Decoding the window's logo: non-interlaced 8-bit RGBA or palette PNG
// images, as our artwork script writes them, and compositing them over a solid colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sfx {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // straight (not premultiplied) RGBA, rows top-down
};

// Larger images are refused before any memory is taken for them.
inline constexpr std::uint32_t kMaxPngSide = 4096;

// Throws sfx::Error for anything but a well-formed PNG of colour type 6 (RGBA)
// or 3 (palette, with optional tRNS alpha) with 8 bits a channel or index,
// no interlacing, and intact chunk checksums. Palette images come back as RGBA.
RgbaImage DecodePng(std::span<const std::uint8_t> data);

// The image over an opaque background, one 0x00RRGGBB value a pixel, rows
// top-down: the memory layout of a 32-bit top-down DIB.
std::vector<std::uint32_t> CompositeOver(const RgbaImage& image, std::uint8_t red, std::uint8_t green,
                                         std::uint8_t blue);

}  // namespace sfx
