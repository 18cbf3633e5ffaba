// How entry names stored without the UTF-8 flag become text. The stub passes
// the installing machine's OEM code page; native code uses code page 437.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sfx {

using NameDecoder = std::function<std::u16string(std::string_view)>;

}  // namespace sfx
