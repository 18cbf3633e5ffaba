/*
 * Reads CodePage values from the user's registry, the general one first and then one per title. A
 * failed lookup leaves a 0 in its place, so the result has one element more than titles.
 */
#include "system/console_code_pages.h"

#include <windows.h>

#include "system/unique_handle.h"
#include "system/wide_path.h"

namespace sfx {

namespace {

unsigned codePageUnder(const std::u16string& keyPath) {
    UniqueRegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, WidePath(keyPath), 0, KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS) return 0;
    DWORD value = 0;
    DWORD type = REG_NONE;
    DWORD size = sizeof value;
    // The query succeeds for other types too; four bytes of REG_BINARY must not pass as a number.
    if (RegQueryValueExW(key.get(), L"CodePage", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return 0;
    return value;
}

}  // namespace

std::vector<unsigned> ConsoleCodePageSettings(std::initializer_list<std::u16string_view> titles) {
    std::vector<unsigned> settings{codePageUnder(u"Console")};
    for (const std::u16string_view title : titles) {
        std::u16string key = u"Console\\";
        // A backslash would start a subkey.
        for (const char16_t c : title) key.push_back(c == u'\\' ? u'_' : c);
        settings.push_back(codePageUnder(key));
    }
    return settings;
}

}  // namespace sfx
