// Loading system DLLs only from the system folder. The stub runs elevated,
// often from a downloads folder that anyone could have put a DLL into.
#pragma once

#include <windows.h>

#include "system/optional_function.h"
#include "system/unique_handle.h"

namespace sfx {

// Takes the application folder and the current folder out of the DLL search
// for the rest of the process. Called first thing in the entry.
void RestrictDllSearchToSystem32();

// A module loaded from the system folder, freed when it goes out of scope.
class SystemLibrary {
public:
    explicit SystemLibrary(const wchar_t* fileName);

    bool loaded() const { return module_.valid(); }
    // Null when the module or the function is missing.
    template <typename Fn>
    Fn function(const char* name) const {
        return OptionalFunction<Fn>(module_.get(), name);
    }

private:
    UniqueModule module_;
};

}  // namespace sfx
