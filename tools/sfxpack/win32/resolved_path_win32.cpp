#include "tools/sfxpack/files/resolved_path.h"

#include <windows.h>

#include "system/final_path.h"
#include "system/unique_handle.h"

namespace sfxpack {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool IsLinkEntry(const std::filesystem::directory_entry& entry) {
    // The entry's own attributes, never those of what it leads to. Asked by
    // path: a handle opened with FILE_FLAG_OPEN_REPARSE_POINT tells the same
    // on Windows, but Wine follows a Unix link there and reports the
    // attribute only here.
    const DWORD attributes = GetFileAttributesW(entry.path().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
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
