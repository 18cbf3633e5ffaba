#include "tools/sfxpack/console/terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace sfxpack {

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void MarkExecutable(std::FILE* file) {
    // The mask can only be read by setting it; no other thread creates a
    // file meanwhile.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fileno(file), 0777 & ~mask);
}

void HoldClosedStandardDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Read-only: a write to it fails with EBADF. open() takes the
        // lowest free number, which is this one.
        const int placeholder = open("/dev/null", O_RDONLY);
        if (placeholder >= 0 && placeholder != fd) close(placeholder);
    }
}

}  // namespace sfxpack
