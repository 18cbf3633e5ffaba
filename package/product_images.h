// The product's programs that must not run while their files are replaced,
// in the order they are ended.
#pragma once

#include <array>
#include <string_view>

namespace sfx {

inline constexpr std::array<std::u16string_view, 5> kProductImageNames = {
    u"marvix.exe", u"Brenlok.exe", u"Caddrel.exe", u"Fennit.exe", u"Horalith.App.exe",
};

}  // namespace sfx
