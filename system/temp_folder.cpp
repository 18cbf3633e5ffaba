#include "system/temp_folder.h"

#include <windows.h>

#include "package/text.h"
#include "system/path_forms.h"
#include "system/sized_text.h"
#include "system/wide_path.h"

namespace sfx {

std::u16string TempFolder() {
    const auto shortForm = SizedText([](wchar_t* buffer, DWORD capacity) { return GetTempPathW(capacity, buffer); });
    if (!shortForm) return {};
    const std::u16string path = FromWide(*shortForm);
    return withTrailingBackslash(LongPathName(path).value_or(path));
}

}  // namespace sfx
