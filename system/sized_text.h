// Win32 calls that fill the caller's buffer and, when it is too small,
// return the length they need instead: called again with a larger buffer
// until the text fits, since what they report can change between calls.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace sfx {

// `call(buffer, capacity)` returns the text's length, 0 on failure, or the
// capacity it needs.
template <typename Call>
std::optional<std::wstring> SizedText(Call call, std::size_t capacity = MAX_PATH + 1) {
    std::wstring buffer(capacity, L'\0');
    for (;;) {
        const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(static_cast<std::size_t>(length) + 1);
    }
}

}  // namespace sfx
