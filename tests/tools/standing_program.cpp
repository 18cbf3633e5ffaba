// Stands in for a running product program: it stays until something ends
// it, and gives up by itself after two minutes (exit code 3) so that a
// failed test leaves nothing behind for long. With a file path as its
// argument it holds that file open, shared with nobody, while it stays.
// Whatever it is called, it first leaves "<its file name>.ran" beside
// itself, so that a test can tell whether a copy planted somewhere ran,
// and "<its file name>.holding" once it holds the file.
#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const auto leaveTrace = [&self](const wchar_t* suffix) {
        HANDLE trace = CreateFileW((self + suffix).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (trace != INVALID_HANDLE_VALUE) CloseHandle(trace);
    };
    leaveTrace(L".ran");

    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (args && count > 1) {
        held = CreateFileW(args[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (held == INVALID_HANDLE_VALUE) return 2;
        leaveTrace(L".holding");
    }
    LocalFree(args);
    Sleep(120000);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    return 3;
}
