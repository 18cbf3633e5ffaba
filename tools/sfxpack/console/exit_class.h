// What the packer's exit status tells a script: whether the input was
// refused, the command line was wrong, or the system failed, so that a
// payload problem reads differently from a full disk.
#pragma once

#include <exception>

namespace sfxpack {

enum class ExitClass {
    Done = 0,
    Refused = 1,       // the payload, stub, archive or names
    Usage = 2,         // the command line
    SystemFailed = 3,  // disk full, no permission to write, an I/O error
};

// The class of the error that stopped a run, from its type (and, for a
// file, from what was done to it and the system's reason).
ExitClass ExitClassOf(const std::exception& error);

// Its name in machine-readable output: "done", "refused", "usage", "system".
const char* ExitClassName(ExitClass exitClass);

}  // namespace sfxpack
