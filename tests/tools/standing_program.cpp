// Stands in for a running product program: it stays until something ends
// it, and gives up by itself after two minutes (exit code 3) so that a
// failed test leaves nothing behind for long. With a file path as its
// argument it holds that file open, shared with nobody, while it stays.
#include <windows.h>

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (args && count > 1) {
        held = CreateFileW(args[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (held == INVALID_HANDLE_VALUE) return 2;
    }
    LocalFree(args);
    Sleep(120000);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    return 3;
}
