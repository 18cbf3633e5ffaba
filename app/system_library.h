// Loading system DLLs only from the system folder. The stub runs elevated,
// often from a downloads folder that anyone could have put a DLL into.
#pragma once

#include <windows.h>

#include <utility>

namespace sfx {

// Takes the application folder and the current folder out of the DLL search
// for the rest of the process. Called first thing in the entry.
void RestrictDllSearchToSystem32();

// A module loaded from the system folder, freed when it goes out of scope.
class SystemLibrary {
public:
    explicit SystemLibrary(const wchar_t* fileName);
    ~SystemLibrary();
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    bool loaded() const { return module_ != nullptr; }
    // Null when the module or the function is missing.
    template <typename Fn>
    Fn function(const char* name) const {
        if (module_ == nullptr) return nullptr;
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_ = nullptr;
};

}  // namespace sfx
