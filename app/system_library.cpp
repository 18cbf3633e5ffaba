/*
 * Keeps DLL loading to the system folder, as a rule for the whole process and for single modules,
 * with a fallback where Windows lacks the newer search flags.
 */
#include "app/system_library.h"

#include <string>

#include "system/system_folder.h"
#include "system/wide_path.h"

namespace sfx {
namespace {

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

}  // namespace

void RestrictDllSearchToSystem32() {
    // Looked up at run time, since a direct import would stop the program from starting where the
    // function is missing.
    const auto setDefaultDllDirectories =
        OptionalFunction<SetDefaultDllDirectoriesFn>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (setDefaultDllDirectories == nullptr || !setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");  // at least the current folder leaves the search
}

SystemLibrary::SystemLibrary(const wchar_t* fileName)
    : module_(LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    if (!module_ && GetLastError() == ERROR_INVALID_PARAMETER) {
        // Systems without the search flags: name the system folder explicitly.
        const std::u16string folder = SystemFolder();
        // Without the folder only a bare file name would remain, and the loader would search for
        // it.
        if (!folder.empty()) {
            const std::u16string path = folder + reinterpret_cast<const char16_t*>(fileName);
            module_.reset(LoadLibraryExW(WidePath(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        }
    }
}

}  // namespace sfx
