#include "tools/sfxpack/resolved_path.h"

#include <windows.h>

#include "system/final_path.h"
#include "system/unique_handle.h"

namespace sfxpack {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool IsLinkEntry(const std::filesystem::directory_entry& entry) {
    // The entry itself, not what it leads to: opened as the reparse point.
    const sfx::UniqueHandle item(CreateFileW(entry.path().c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                             nullptr));
    if (!item) {
        const DWORD attributes = GetFileAttributesW(entry.path().c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(item.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::optional<std::filesystem::path> FinalPath(const std::filesystem::path& path) {
    // Opened for no access, every reparse point followed: what it leads to.
    const sfx::UniqueHandle target(
        CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target) return std::nullopt;
    const std::u16string final = sfx::FinalPathOf(target.get());
    if (final.empty()) return std::nullopt;
    return std::filesystem::path(std::wstring(final.begin(), final.end()));
}

}  // namespace sfxpack
