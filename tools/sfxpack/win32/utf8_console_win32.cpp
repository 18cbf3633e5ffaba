#include "tools/sfxpack/console/utf8_console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <initializer_list>

namespace sfxpack {
namespace {

// Read by the console's stop handler, which runs on a thread of its own.
std::atomic<UINT> codePageToRestore{0};

bool isConsole(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

Utf8Console::Utf8Console() {
    bool any = false;
    for (std::FILE* stream : {stdout, stderr}) {
        if (!isConsole(stream)) continue;  // pipes and files get the bytes as they are anyway
        any = true;
        // In text mode the C run-time reads our bytes in the ANSI code page
        // on their way to a console; unbuffered, it hands the console one
        // byte at a time, which splits a character's bytes. So the bytes go
        // as they are, a whole line or more at once; whoever must be seen at
        // once flushes.
        _setmode(_fileno(stream), _O_BINARY);
        std::setvbuf(stream, nullptr, _IOFBF, 1 << 14);
    }
    if (!any) return;
    const UINT current = GetConsoleOutputCP();
    if (current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        previous_ = current;
        codePageToRestore = current;
    }
}

Utf8Console::~Utf8Console() {
    // What is still buffered must reach the console in UTF-8.
    std::fflush(stdout);
    std::fflush(stderr);
    if (previous_ != 0) SetConsoleOutputCP(previous_);
    codePageToRestore = 0;
}

void RestoreConsoleCodePage() {
    if (const UINT page = codePageToRestore.exchange(0)) SetConsoleOutputCP(page);
}

}  // namespace sfxpack
