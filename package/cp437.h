// IBM PC code page 437, the OEM code page of US and default Windows
// installations (and of Wine's default prefix).
// Names in ZIP archives without the UTF-8 flag are stored in such a code page.
#pragma once

#include <string>
#include <string_view>

#include "package/name_decoder.h"

namespace sfx {

// Total: every byte has a character; 0x00-0x7F map to themselves.
std::u16string DecodeCp437(std::string_view bytes);
NameDecoder Cp437Decoder();

}  // namespace sfx
