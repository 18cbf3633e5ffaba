#include "app/system_library.h"

#include <string>

namespace sfx {
namespace {

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

}  // namespace

void RestrictDllSearchToSystem32() {
    // Looked up, not imported: systems without the call would refuse to start the stub at all.
    // kernel32 is already mapped, so the lookup itself loads nothing.
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories == nullptr || !setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");  // at least the current folder leaves the search
}

SystemLibrary::SystemLibrary(const wchar_t* fileName) {
    module_ = LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module_ == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        // Systems without the search flags: name the system folder explicitly.
        wchar_t folder[MAX_PATH + 1] = {};
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
        if (length > 0 && length <= MAX_PATH) {
            std::wstring path(folder, length);
            path += L'\\';
            path += fileName;
            module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        }
    }
}

SystemLibrary::~SystemLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
}

}  // namespace sfx
