#include "tools/sfxpack/files/same_file.h"

#include <windows.h>

#include <optional>

#include "system/unique_handle.h"

namespace sfxpack {
namespace {

struct FileId {
    DWORD volume;
    DWORD high;
    DWORD low;
};

// Opened for no access at all: the question needs no rights to the data,
// and a file another program holds open still answers.
std::optional<FileId> fileIdOf(const std::filesystem::path& path) {
    const sfx::UniqueHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto first = fileIdOf(a);
    const auto second = fileIdOf(b);
    return first && second && first->volume == second->volume && first->high == second->high &&
           first->low == second->low;
}

}  // namespace sfxpack
