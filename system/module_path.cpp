#include "system/module_path.h"

#include <windows.h>

#include "package/text.h"
#include "system/wide_path.h"

namespace sfx {

std::u16string ModulePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A full buffer means the name was cut (older systems set no error then).
        if (length < buffer.size()) return FromWide(buffer.data(), length);
        if (buffer.size() >= 0x8000) return {};  // longer than any Win32 path can be
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string ModuleFolder() {
    const std::u16string path = ModulePath();
    const auto separator = path.find_last_of(u"\\:");
    if (separator == std::u16string::npos) return {};
    return withTrailingBackslash(path.substr(0, separator + 1));
}

}  // namespace sfx
