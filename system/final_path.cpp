#include "system/final_path.h"

#include "system/logic/local_folder.h"
#include "system/wide_path.h"

namespace sfx {

std::u16string FinalPathOf(HANDLE handle) {
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= buffer.size()) return {};
    return DosPathForm(FromWide(buffer.data(), length));
}

}  // namespace sfx
