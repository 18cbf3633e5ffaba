// IBM PC code page 850, the OEM code page of German and other Western
// European Windows installations.
// Names in ZIP archives without the UTF-8 flag are stored in such a code page.
#pragma once

#include <string>
#include <string_view>

#include "package/name_decoder.h"

namespace sfx {

// Total: every byte has a character; 0x00-0x7F map to themselves.
std::u16string DecodeCp850(std::string_view bytes);
NameDecoder Cp850Decoder();

}  // namespace sfx
