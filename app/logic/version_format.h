// Turning the four parts of a file version into text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sfx {

// Formats `format` with the four parts as integer arguments, in order
// (surplus arguments are ignored, so "%d.%d.%d" gives major.minor.release),
// then replaces every " Build " (any letter case) by ".".
//
// Specifiers: %%, and %[-][width][.precision] followed by d, u, x or X.
// A specifier beyond the fourth argument or of another kind raises sfx::Error.
std::u16string FormatFileVersion(std::u16string_view format, std::uint16_t major, std::uint16_t minor,
                                 std::uint16_t release, std::uint16_t build);

}  // namespace sfx
