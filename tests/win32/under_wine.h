// Whether these tests run under Wine, for what only Windows shows.
#pragma once

#include <windows.h>

namespace sfx::test {

inline bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

}  // namespace sfx::test
