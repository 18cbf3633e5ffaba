#include "tools/sfxpack/files/output_kind.h"

#include <windows.h>

#include "system/unique_handle.h"

namespace sfxpack {

std::optional<std::string> NotARegularFile(const std::filesystem::path& path) {
    // The name itself, not what a link leads to; a device name (NUL, CON)
    // opens as that device.
    const sfx::UniqueHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return std::nullopt;
    const DWORD type = GetFileType(file.get());
    if (type == FILE_TYPE_PIPE) return "a pipe";
    if (type != FILE_TYPE_DISK) return "a device";
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return "a link";
    return std::nullopt;
}

}  // namespace sfxpack
