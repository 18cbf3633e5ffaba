#include "system/win32_file_system.h"

#include <windows.h>

#include "package/errors.h"
#include "package/text.h"
#include "system/local_file_time.h"
#include "system/system_error_text.h"
#include "system/unique_handle.h"
#include "system/win32_file_stream.h"
#include "system/wide_path.h"

namespace sfx {

namespace {

// Attributes of what the path finally names: a link or junction is followed
// to its target, so that a link to a folder does not pass as a file.
bool targetAttributes(const std::u16string& path, DWORD& attributes) {
    attributes = GetFileAttributesW(WidePath(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A file held open exclusively (a paging file, say) still exists.
        if (GetLastError() != ERROR_SHARING_VIOLATION) return false;
        attributes = FILE_ATTRIBUTE_NORMAL;
        return true;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;

    UniqueHandle target(CreateFileW(WidePath(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!target || !GetFileInformationByHandle(target.get(), &info)) return false;
    attributes = info.dwFileAttributes;
    return true;
}

constexpr DWORD kAppliedDosBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE;
static_assert(FILE_ATTRIBUTE_READONLY == kAttrReadOnly && FILE_ATTRIBUTE_HIDDEN == kAttrHidden &&
              FILE_ATTRIBUTE_SYSTEM == kAttrSystem && FILE_ATTRIBUTE_ARCHIVE == kAttrArchive,
              "DOS attribute bits are the Win32 ones");

}  // namespace

std::unique_ptr<Stream> Win32FileSystem::openRead(const std::u16string& path) {
    UniqueHandle file(CreateFileW(WidePath(path), GENERIC_READ, FILE_SHARE_READ | sharing_, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw FileOpenError(utf16ToUtf8(path), LastErrorText());
    return std::make_unique<Win32FileStream>(std::move(file));
}

std::unique_ptr<OutputFile> Win32FileSystem::createFile(const std::u16string& path) {
    // Windows refuses CREATE_ALWAYS over a read-only, hidden or system file
    // with "access denied". Wine lets a privileged user replace such files,
    // so the refusal is made here too and the stub behaves the same on both.
    const DWORD existing = GetFileAttributesW(WidePath(path));
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
        throw FileCreateError(utf16ToUtf8(path), SystemErrorText(ERROR_ACCESS_DENIED));

    // A new file is made as new, not truncated: Wine truncates on CREATE_ALWAYS
    // even where nothing was there, and ext4 then writes the whole file out
    // when it is closed or deleted, holding the window's thread for as long.
    const auto create = [&](DWORD disposition) {
        return UniqueHandle(CreateFileW(WidePath(path), GENERIC_READ | GENERIC_WRITE, sharing_, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    UniqueHandle file = create(existing == INVALID_FILE_ATTRIBUTES ? CREATE_NEW : CREATE_ALWAYS);
    if (!file && GetLastError() == ERROR_FILE_EXISTS) file = create(CREATE_ALWAYS);
    if (!file) throw FileCreateError(utf16ToUtf8(path), LastErrorText());
    return std::make_unique<Win32FileStream>(std::move(file));
}

bool Win32FileSystem::fileExists(const std::u16string& path) {
    DWORD attributes;
    return targetAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::folderExists(const std::u16string& path) {
    DWORD attributes;
    return targetAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32FileSystem::createFolder(const std::u16string& path) {
    return CreateDirectoryW(WidePath(path), nullptr) || folderExists(path);
}

bool Win32FileSystem::deleteFile(const std::u16string& path) { return DeleteFileW(WidePath(path)) != FALSE; }

void Win32FileSystem::setFileTimes(const std::u16string& path, const LocalTime& local) {
    const FILETIME utcTime = FileTimeFromLocal(local);
    // Backup semantics let the same call stamp a folder entry's folder.
    UniqueHandle file(CreateFileW(WidePath(path), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file || !SetFileTime(file.get(), &utcTime, nullptr, &utcTime)) throw Error(LastErrorText());
}

void Win32FileSystem::setAttributes(const std::u16string& path, std::uint32_t dosAttributes) {
    DWORD attributes = dosAttributes & kAppliedDosBits;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileAttributesW(WidePath(path), attributes)) throw Error(LastErrorText());
}

}  // namespace sfx
