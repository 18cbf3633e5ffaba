/*
 * Converts bytes from the OEM code page to UTF-16 with two calls, one that measures and one that
 * fills the buffer.
 */
#include "system/oem_name_decoder.h"

#include <windows.h>

#include <limits>

#include "system/wide_path.h"

namespace sfx {

std::u16string DecodeOemName(std::string_view raw) {
    // The API takes int lengths and treats 0 as an error, so both cases end here with an empty
    // text.
    if (raw.empty() || raw.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
    const int rawLength = static_cast<int>(raw.size());
    const int units = MultiByteToWideChar(CP_OEMCP, 0, raw.data(), rawLength, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    const int written = MultiByteToWideChar(CP_OEMCP, 0, raw.data(), rawLength, wide.data(), units);
    wide.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return FromWide(wide);
}

NameDecoder OemNameDecoder() { return DecodeOemName; }

}  // namespace sfx
