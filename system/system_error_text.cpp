/*
 * Lets FormatMessageW allocate the message, trims its end through a view and converts the rest to
 * UTF-8; the owner frees the buffer.
 */
#include "system/system_error_text.h"

#include <windows.h>

#include "package/text.h"
#include "system/unique_handle.h"

namespace sfx {

std::string SystemErrorText(unsigned long code) {
    UniqueLocal<wchar_t*> buffer;
    // With ALLOCATE_BUFFER the call stores a pointer through this argument, hence the cast;
    // IGNORE_INSERTS leaves placeholders such as %1 alone, as no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.out()), 0, nullptr);
    if (length == 0 || buffer.get() == nullptr) return {};

    std::u16string_view text(reinterpret_cast<const char16_t*>(buffer.get()), length);
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.remove_suffix(1);
    return utf16ToUtf8(text);
}

std::string LastErrorText() { return SystemErrorText(GetLastError()); }

}  // namespace sfx
