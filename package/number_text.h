// Numbers as the packer's messages write them.
#pragma once

#include <cstdint>
#include <string>

namespace sfx {

// Decimal digits in groups of three: 65557 becomes "65,557".
std::string GroupedDecimal(std::uint64_t value);

}  // namespace sfx
