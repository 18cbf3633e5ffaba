// Single-byte code pages that agree with ASCII below 0x80 differ only in
// their upper half, so a decoder is one 128-entry table.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sfx {

using CodePageHighHalf = std::array<char16_t, 128>;

inline std::u16string DecodeWithHighHalf(std::string_view bytes, const CodePageHighHalf& high) {
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b < 0x80 ? static_cast<char16_t>(b) : high[b - 0x80];
    }
    return out;
}

}  // namespace sfx
