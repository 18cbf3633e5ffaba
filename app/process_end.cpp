#include "app/process_end.h"

#include <windows.h>

#include "app/step_timing.h"
#include "app/ui/application.h"

namespace sfx {

void EndProcess() {
    // The window goes first so that it disappears at once, as on a normal close.
    if (HWND window = Application().MainWindow()) DestroyWindow(window);
    WriteStepTimes();
    ExitProcess(0);
}

}  // namespace sfx
