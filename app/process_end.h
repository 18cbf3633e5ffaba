// Ending the process from inside the run. The run never returns to the idle
// loop, so where it is done it ends the process itself, always with code 0.
#pragma once

namespace sfx {

[[noreturn]] void EndProcess();

}  // namespace sfx
