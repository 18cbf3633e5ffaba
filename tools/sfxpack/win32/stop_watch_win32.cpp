#include "tools/sfxpack/files/removed_on_stop.h"

#include <windows.h>

#include "tools/sfxpack/console/utf8_console.h"

namespace sfxpack {
namespace {

// The status Windows' own handler ends a console program with on Ctrl-C.
constexpr UINT kStoppedByConsole = 0xC000013AU;

// Windows calls this on a thread of its own, so the cleanup runs as
// ordinary code. After a closed console the system ends the process
// anyway once the handler returns (or after a few seconds); it ends here
// at once, with the console's code page given back first. Terminated
// rather than exited: an exit would flush the C library's streams, whose
// lock the interrupted thread may hold, and wait for it for ever.
BOOL WINAPI onConsoleStop(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        // Once the result is in place the run finishes as done.
        if (!RemoveEverythingRegistered()) return TRUE;
        RestoreConsoleCodePage();
        TerminateProcess(GetCurrentProcess(), kStoppedByConsole);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void WatchForStop() { SetConsoleCtrlHandler(onConsoleStop, TRUE); }

}  // namespace sfxpack
