/*
 * Asks Windows for the system folder with a fixed buffer; a length above MAX_PATH is the size
 * needed, not text.
 */
#include "system/system_folder.h"

#include <windows.h>

#include "package/text.h"
#include "system/wide_path.h"

namespace sfx {

std::u16string SystemFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return {};
    return withTrailingBackslash(FromWide(folder, length));
}

}  // namespace sfx
