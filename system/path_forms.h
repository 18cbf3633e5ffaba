// The forms the system gives one path in: absolute, short (8.3) and long.
// Each is empty when the system cannot give it.
#pragma once

#include <optional>
#include <string>

namespace sfx {

std::optional<std::u16string> FullPathName(const std::u16string& path);
std::optional<std::u16string> ShortPathName(const std::u16string& path);
std::optional<std::u16string> LongPathName(const std::u16string& path);

}  // namespace sfx
