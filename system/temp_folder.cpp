#include "system/temp_folder.h"

#include "package/text.h"
#include "system/optional_function.h"
#include "system/path_forms.h"
#include "system/sized_text.h"
#include "system/wide_path.h"

namespace sfx {

TempPathFunction TempPathFunctionOf(HMODULE module) {
    if (const auto preferred = OptionalFunction<TempPathFunction>(module, "GetTempPath2W")) return preferred;
    return &GetTempPathW;
}

TempPathFunction SystemTempPathFunction() { return TempPathFunctionOf(GetModuleHandleW(L"kernel32.dll")); }

std::u16string TempFolder(TempPathFunction getTempPath) {
    const auto shortForm =
        SizedText([getTempPath](wchar_t* buffer, DWORD capacity) { return getTempPath(capacity, buffer); });
    if (!shortForm) return {};
    const std::u16string path = FromWide(*shortForm);
    return withTrailingBackslash(LongPathName(path).value_or(path));
}

}  // namespace sfx
