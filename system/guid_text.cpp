/*
 * Draws a GUID from CoCreateGuid and copies it field by field into the Guid structure that
 * GuidToRegistryText turns into text.
 */
#include "system/guid_text.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>

#include "package/guid_format.h"

namespace sfx {

std::optional<std::u16string> NewGuidText() {
    GUID guid;
    if (FAILED(CoCreateGuid(&guid))) return std::nullopt;
    Guid parts{guid.Data1, guid.Data2, guid.Data3, {}};
    std::copy(std::begin(guid.Data4), std::end(guid.Data4), parts.data4.begin());
    return GuidToRegistryText(parts);
}

}  // namespace sfx
