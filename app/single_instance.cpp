#include "app/single_instance.h"

#include <windows.h>

namespace sfx {

bool IsSetupRunning() {
    // Cleared first: a fresh creation need not reset the thread's last error.
    SetLastError(ERROR_SUCCESS);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, kSetupMutexName);
    if (mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return true;
    }
    // Deliberately left open: the guard must hold for the rest of the process.
    return false;
}

}  // namespace sfx
