// Text helpers shared by the portable code. Names and paths are UTF-16, as
// on Windows; error messages are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace sfx {

// Invalid sequences become U+FFFD; never throws.
std::u16string utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD; never throws.
std::string utf16ToUtf8(std::u16string_view utf16);

// Only "a".."z" change; every other unit, non-ASCII letters included, stays.
std::u16string upperAscii(std::u16string_view text);
bool equalsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);

// A path that begins with a drive letter A to Z (either case) and a colon.
bool HasDriveLetter(std::u16string_view path);

// A folder path with a trailing backslash (added if missing; empty stays empty).
std::u16string withTrailingBackslash(std::u16string_view folder);
// The same path with every trailing backslash dropped ("C:\x\\" -> "C:\x").
std::u16string withoutTrailingBackslash(std::u16string_view folder);

}  // namespace sfx
