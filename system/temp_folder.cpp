#include "system/temp_folder.h"

#include <windows.h>

#include "package/text.h"
#include "system/wide_path.h"

namespace sfx {

namespace {

std::wstring tempPath() {
    std::wstring buffer(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length + 1);  // the environment changed size between calls at worst
    }
}

std::wstring longPath(const std::wstring& path) {
    std::wstring buffer(path.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return path;
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length + 1);
    }
}

}  // namespace

std::u16string TempFolder() {
    const std::wstring shortForm = tempPath();
    if (shortForm.empty()) return {};
    return withTrailingBackslash(FromWide(longPath(shortForm)));
}

}  // namespace sfx
