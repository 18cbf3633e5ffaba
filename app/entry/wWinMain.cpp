// The process entry of the setup stub.
#include "app/start_up.h"
#include "app/step_timing.h"
#include "app/system_library.h"
#include "app/ui/application.h"

#include <windows.h>

#include <exception>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    sfx::MarkStep(sfx::Step::kEntry);
    // Before anything can load a DLL: the stub runs elevated from wherever it was downloaded to.
    sfx::RestrictDllSearchToSystem32();
    try {
        sfx::StartUp(instance);
    } catch (...) {
        sfx::Application().HandleException(std::current_exception());
    }
    return 0;  // on every path, whatever happened
}
