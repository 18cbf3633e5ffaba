// The start of the program: the single-run guard, the help switch, and the
// main window with its message loop.
#pragma once

#include <windows.h>

namespace sfx {

// Returns when the program is done; the process then exits with code 0.
void StartUp(HINSTANCE instance);

}  // namespace sfx
