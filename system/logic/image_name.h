// Which running processes an image name stands for. A process entry names
// its executable by a path or by a bare file name; both forms are compared
// with ASCII letters in either case.
#pragma once

#include <cstddef>
#include <string_view>

namespace sfx {

// The units of a fixed-size name field up to its first NUL, or all of
// them when it holds none.
std::u16string_view FixedFieldText(const char16_t* units, std::size_t capacity);

// True when the file-name part of `exeFile` (after its last "\" or ":"),
// or else the whole of it, equals `imageName`, ignoring the case of ASCII
// letters only. "/" separates nothing.
bool ImageNameMatches(std::u16string_view exeFile, std::u16string_view imageName);

}  // namespace sfx
