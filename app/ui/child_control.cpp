#include "app/ui/child_control.h"

#include "system/wide_path.h"

#include <vector>

namespace sfx {

void RegisterChildClass(HINSTANCE instance, const wchar_t* className, WNDPROC windowProc) {
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(instance, className, &windowClass)) return;
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

HWND CreateChildControl(const wchar_t* className, HWND parent, int id, HINSTANCE instance, void* parameters) {
    return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, parameters);
}

bool IsWindowOfClass(HWND window, const wchar_t* className) {
    // GetClassNameW cuts a longer name to 63 characters plus the terminator, so a class name has
    // to stay below 64 to match.
    wchar_t name[64] = {};
    return window != nullptr && GetClassNameW(window, name, 64) != 0 && lstrcmpW(name, className) == 0;
}

std::u16string WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    return FromWide(text.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

}  // namespace sfx
