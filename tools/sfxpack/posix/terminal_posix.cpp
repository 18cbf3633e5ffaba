/*
 * Asks isatty about stderr, and sets mode 0755 regardless of the umask.
 */
#include "tools/sfxpack/terminal.h"

#include <sys/stat.h>
#include <unistd.h>

namespace sfxpack {

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void MarkExecutable(const char* path) { chmod(path, 0755); }

}  // namespace sfxpack
