// The text form of a GUID. Portable, so that it is tested natively; the
// system code supplies the GUID itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sfx {

struct Guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::array<std::uint8_t, 8> data4;
};

// The 38-character registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::u16string GuidToRegistryText(const Guid& guid);

}  // namespace sfx
