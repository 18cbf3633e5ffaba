// What the child controls of our own window classes share: the class is
// registered once per process, and each window owns one C++ object, kept in
// its user data from WM_NCCREATE until WM_NCDESTROY deletes it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace sfx {

// Registers the class unless this process already has it.
void RegisterChildClass(HINSTANCE instance, const wchar_t* className, WNDPROC windowProc);

// A visible child with the given control id; `parameters` reaches WM_NCCREATE.
HWND CreateChildControl(const wchar_t* className, HWND parent, int id, HINSTANCE instance,
                        void* parameters = nullptr);

// True when the window is of that class; other windows carry other data.
bool IsWindowOfClass(HWND window, const wchar_t* className);

// The window's text, read through GetWindowText.
std::u16string WindowText(HWND window);

template <typename T>
T* ControlObject(HWND window) {
    return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// For WM_NCCREATE: the window owns the object from here. False (which
// makes the creation fail) when there was none to give.
template <typename T>
bool AttachControlObject(HWND window, std::unique_ptr<T> object) {
    if (!object) return false;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object.release()));
    return true;
}

// For WM_NCDESTROY.
template <typename T>
void DeleteControlObject(HWND window) {
    std::unique_ptr<T> object(ControlObject<T>(window));
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

}  // namespace sfx
