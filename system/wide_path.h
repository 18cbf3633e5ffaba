// The portable code's UTF-16 strings are the Win32 wide strings; this only
// changes the pointer type at the API boundary.
#pragma once

#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide strings are UTF-16");

namespace sfx {

inline const wchar_t* WidePath(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

inline std::u16string FromWide(const wchar_t* text, std::size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

inline std::u16string FromWide(std::wstring_view text) { return FromWide(text.data(), text.size()); }

}  // namespace sfx
