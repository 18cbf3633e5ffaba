// Stands in for the product's inner setup in the demo payload: a window
// that shows what it was given (its parameters as the C run-time reads
// them, and its working folder), and the same written down next to it in
// "inner-setup-ran.txt" (UTF-8) for the demo to print.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "narrow_text.h"

namespace {

// The same class name is registered and then passed to CreateWindowExW, which finds windowProc
// through it, so both uses must stay the same.
constexpr wchar_t kClass[] = L"HoralithDemoInnerSetup";

// Set in wWinMain before the window exists and not changed afterwards, so each WM_PAINT can draw
// from it directly.
std::wstring g_text;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            RECT area{};
            GetClientRect(window, &area);
            FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            InflateRect(&area, -16, -16);
            SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(dc, TRANSPARENT);
            // DT_NOPREFIX draws an ampersand in a path or parameter as it is, instead of
            // underlining the next character.
            DrawTextW(dc, g_text.c_str(), static_cast<int>(g_text.size()), &area, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    std::wstring self(32768, L'\0');
    // The returned length leaves out the terminating NUL, so the resize cuts the buffer down to
    // the path itself.
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    // Adding 1 keeps the backslash: "C:\demo\setup.exe" gives "C:\demo\inner-setup-ran.txt".
    // Without a backslash, npos + 1 wraps to 0 and the bare file name is left.
    const std::wstring report = self.substr(0, self.find_last_of(L'\\') + 1) + L"inner-setup-ran.txt";

    std::wstring folder(32768, L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring list;
    // Index 0 is the program's own name, so the parameters start at 1.
    for (int i = 1; arguments != nullptr && i < count; ++i)
        list += L"  [" + std::to_wstring(i) + L"] " + arguments[i] + L"\r\n";
    // The pointer array and its strings are one block, so one LocalFree releases both, and only
    // after the loop has copied them.
    if (arguments != nullptr) LocalFree(arguments);

    // The count includes the program name: 3 entries are reported as 2 parameters, and a count of
    // 0 stays 0 instead of becoming -1.
    std::wstring lines = L"working folder: " + folder + L"\r\nparameters: " +
                         std::to_wstring(count > 0 ? count - 1 : 0) + L"\r\n" + list;
    // Written before the window opens, so the report can be read while the window still stands. If
    // the file cannot be created, the window is shown all the same.
    HANDLE file = CreateFileW(report.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const std::string bytes = sfx::ui::narrow(lines);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }

    g_text = L"Horalith.App \u2013 inneres Setup (Demo)\r\n\r\n" + lines;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClass;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, kClass, L"Horalith.App Setup", WS_OVERLAPPEDWINDOW, 120, 120, 640, 320, nullptr,
                                  nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    // The script starts it hidden; a setup shows its window all the same.
    ShowWindow(window, show == SW_HIDE ? SW_SHOWNORMAL : show);
    UpdateWindow(window);
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, and the comparison ends the loop on
    // both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
