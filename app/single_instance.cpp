#include "app/single_instance.h"

#include <windows.h>

namespace sfx {

bool IsSetupRunning() { return IsMutexAlreadyCreated(kSetupMutexName); }

bool IsMutexAlreadyCreated(const wchar_t* name) {
    // Cleared first: a fresh creation need not reset the thread's last error.
    SetLastError(ERROR_SUCCESS);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return true;
    }
    // Deliberately left open: the guard must hold for the rest of the process.
    return false;
}

}  // namespace sfx
