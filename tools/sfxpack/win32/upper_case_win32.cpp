#include "tools/sfxpack/payload/upper_case.h"

#include <windows.h>

namespace sfxpack {

std::u16string FileSystemUpperCase(std::u16string text) {
    if (!text.empty())
        CharUpperBuffW(reinterpret_cast<wchar_t*>(text.data()), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace sfxpack
