// Names of the compression methods registered for ZIP, for the message
// that refuses an entry the reader cannot decode.
#pragma once

#include <cstdint>
#include <string>

namespace sfx {

// The method's usual name ("Deflate64", "BZIP2", ...), or its number when
// it has none.
std::string ZipMethodName(std::uint16_t method);

}  // namespace sfx
