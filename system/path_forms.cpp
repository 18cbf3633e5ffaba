/*
 * Wraps three Win32 path queries as lambdas of one shape, buffer and capacity, for SizedText to
 * call, and converts what comes back to UTF-16. An empty result passes through as nullopt.
 */
#include "system/path_forms.h"

#include "system/sized_text.h"
#include "system/wide_path.h"

namespace sfx {

namespace {

std::optional<std::u16string> fromWide(const std::optional<std::wstring>& text) {
    if (!text) return std::nullopt;
    return FromWide(*text);
}

}  // namespace

std::optional<std::u16string> FullPathName(const std::u16string& path) {
    // This query works on the text alone, so the path need not exist.
    return fromWide(SizedText(
        [&](wchar_t* buffer, DWORD capacity) { return GetFullPathNameW(WidePath(path), capacity, buffer, nullptr); },
        path.size() + MAX_PATH));
}

// Unlike the full form, the short and long forms need the path to exist.
std::optional<std::u16string> ShortPathName(const std::u16string& path) {
    return fromWide(SizedText(
        [&](wchar_t* buffer, DWORD capacity) { return GetShortPathNameW(WidePath(path), buffer, capacity); },
        path.size() + 1));
}

std::optional<std::u16string> LongPathName(const std::u16string& path) {
    return fromWide(SizedText(
        [&](wchar_t* buffer, DWORD capacity) { return GetLongPathNameW(WidePath(path), buffer, capacity); },
        path.size() + MAX_PATH));
}

}  // namespace sfx
