// The fixed file version of an executable put through a format text.
#pragma once

#include <string>

namespace sfx {

// An empty file name means the program's own module. A file without a
// version block (or without its root block) gives the empty text.
std::u16string GetFileVersionString(const std::u16string& fileName, const std::u16string& format);

}  // namespace sfx
