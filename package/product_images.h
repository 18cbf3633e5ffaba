// The product's programs that must not run while their files are replaced,
// in the order they are ended.
#pragma once

#include <array>
#include <string_view>

namespace sfx {

// The inner setup: started by the hand-off, and ended first, since a
// previous one still running holds the files the package replaces.
inline constexpr char16_t kInnerSetupName[] = u"marvix.exe";

inline constexpr std::array<std::u16string_view, 5> kProductImageNames = {
    kInnerSetupName, u"Brenlok.exe", u"Caddrel.exe", u"Fennit.exe", u"Horalith.App.exe",
};

}  // namespace sfx
