// The one way to reach a system function that some supported systems lack:
// looked up, not imported, since a stub that imports it would not start
// there at all.
#pragma once

#include <windows.h>

namespace sfx {

// Null when the module or the function is missing. For a module every
// process has mapped (kernel32, user32), GetModuleHandleW gives `module`
// and the lookup loads nothing.
template <typename Fn>
Fn OptionalFunction(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace sfx
