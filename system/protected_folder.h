// The run's own working folder. The stub runs elevated, but the user's
// temporary folder is writable by every unelevated program of that user;
// such a program must not be able to change the setup script or the inner
// setup between extraction and launch. So the last level is created with an
// access list of its own (not inherited from the temporary folder) that
// lets only administrators and the system in.
#pragma once

#include <windows.h>

#include <string>

#include "system/unique_handle.h"

namespace sfx {

// The DACL of the protected level, in SDDL: protected from inheritance, full
// control for BUILTIN\Administrators and NT AUTHORITY\SYSTEM, passed on to
// every file and folder created inside.
inline constexpr wchar_t kProtectedFolderSddl[] = L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";

// The security descriptor built from kProtectedFolderSddl.
class ProtectedFolderSecurity {
public:
    ProtectedFolderSecurity();
    // Null when the system could not build the descriptor.
    PSECURITY_DESCRIPTOR descriptor() const { return descriptor_.get(); }

private:
    UniqueLocal<PSECURITY_DESCRIPTOR> descriptor_;
};

// Creates every missing parent plainly, then the last level with the
// protected DACL. True only when this call created the last level: a folder
// that was already there carries access rights somebody else chose.
bool CreateProtectedFolder(const std::u16string& folder);

}  // namespace sfx
