// Entry names stored without the UTF-8 flag are read the way the installing
// machine's own console code page reads them.
#pragma once

#include <string>
#include <string_view>

#include "package/name_decoder.h"

namespace sfx {

// Bytes the code page has no character for become its default character.
std::u16string DecodeOemName(std::string_view raw);

// DecodeOemName in the form the ZIP reader takes.
NameDecoder OemNameDecoder();

}  // namespace sfx
