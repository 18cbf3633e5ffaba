#include "system/guid_text.h"

#include <windows.h>
#include <objbase.h>

#include "system/wide_path.h"

namespace sfx {

std::optional<std::u16string> NewGuidText() {
    GUID guid;
    if (FAILED(CoCreateGuid(&guid))) return std::nullopt;
    // StringFromGUID2 writes exactly the registry form, braces and upper case.
    wchar_t text[39];
    const int written = StringFromGUID2(guid, text, 39);
    if (written != 39) return std::nullopt;
    return FromWide(text, 38);
}

}  // namespace sfx
