/*
 * Opens the key, asks for the value's size, then fetches the bytes in a loop that starts over if
 * they grew. Only after that are the type checked and the text cut at its first NUL.
 */
#include "system/registry_text.h"

#include <cstring>
#include <vector>

#include "package/text.h"
#include "system/unique_handle.h"
#include "system/wide_path.h"

namespace sfx {

std::u16string ReadRegistryText(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                                REGSAM access) {
    UniqueRegistryKey key;
    if (RegOpenKeyExW(root, WidePath(keyPath), 0, access, key.out()) != ERROR_SUCCESS) return {};
    std::vector<BYTE> data;
    DWORD type = REG_NONE;
    for (;;) {
        DWORD size = 0;
        if (RegQueryValueExW(key.get(), WidePath(valueName), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return {};
        if (size == 0) return {};
        data.resize(size);
        const LSTATUS status = RegQueryValueExW(key.get(), WidePath(valueName), nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) continue;  // it grew in between
        if (status != ERROR_SUCCESS) return {};
        // The second call may deliver fewer bytes than the first announced, even none, hence the
        // emptiness test after the loop.
        data.resize(size);
        break;
    }
    if (data.empty()) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw RegistryError("Ungültiger Datentyp für '" + utf16ToUtf8(valueName) + "'");
    // Stored text need not end in a NUL or have an even byte count: 7 bytes give 3 units, and only
    // 6 bytes are copied.
    std::u16string text(data.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(char16_t));
    const auto end = text.find(u'\0');
    if (end != std::u16string::npos) text.resize(end);
    return text;
}

}  // namespace sfx
