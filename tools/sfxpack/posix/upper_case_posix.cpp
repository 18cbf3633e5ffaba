#include "tools/sfxpack/payload/upper_case.h"

#include <locale.h>
#include <wctype.h>

namespace sfxpack {

std::u16string FileSystemUpperCase(std::u16string text) {
    // glibc's built-in UTF-8 locale has the full Unicode case tables.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    for (char16_t& unit : text) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;  // surrogates stay as they are
        const wint_t upper = utf8 ? towupper_l(unit, utf8) : towupper(unit);
        if (upper <= 0xFFFF) unit = static_cast<char16_t>(upper);
    }
    return text;
}

}  // namespace sfxpack
