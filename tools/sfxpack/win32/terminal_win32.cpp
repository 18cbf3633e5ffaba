#include "tools/sfxpack/console/terminal.h"

#include <io.h>
#include <stdio.h>

namespace sfxpack {

bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

void MarkExecutable(std::FILE*) {}

void HoldClosedStandardDescriptors() {}

}  // namespace sfxpack
