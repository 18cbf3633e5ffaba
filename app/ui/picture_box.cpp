#include "app/ui/picture_box.h"

#include "app/ui/gdi_objects.h"

#include <exception>
#include <memory>
#include <new>
#include <span>

namespace sfx {
namespace {

void fillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

struct CreateParameters {
    COLORREF background;
};

}  // namespace

HWND PictureBox::Create(HWND parent, int id, HINSTANCE instance, COLORREF background) {
    WNDCLASSEXW windowClass{};
    if (!GetClassInfoExW(instance, kPictureBoxClass, &windowClass)) {
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &PictureBox::windowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kPictureBoxClass;
        RegisterClassExW(&windowClass);
    }
    CreateParameters parameters{background};
    return CreateWindowExW(0, kPictureBoxClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, &parameters);
}

PictureBox* PictureBox::FromHandle(HWND window) {
    wchar_t name[64] = {};
    if (window == nullptr || GetClassNameW(window, name, 64) == 0 || lstrcmpW(name, kPictureBoxClass) != 0)
        return nullptr;
    return reinterpret_cast<PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK PictureBox::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const auto* parameters = static_cast<const CreateParameters*>(create->lpCreateParams);
        // Owned by the window from here; freed in WM_NCDESTROY.
        auto box = std::unique_ptr<PictureBox>(new (std::nothrow) PictureBox(window, parameters->background));
        if (!box) return FALSE;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box.release()));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* box = reinterpret_cast<PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete box;
            break;
        case WM_ERASEBKGND:
            return 1;  // paint() covers every pixel
        case WM_PAINT:
            if (box != nullptr) {
                box->paint();
                return 0;
            }
            break;
        case WM_SIZE:
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void PictureBox::setPicture(const RgbaImage& image) {
    pixels_ = CompositeOver(image, GetRValue(background_), GetGValue(background_), GetBValue(background_));
    width_ = static_cast<int>(image.width);
    height_ = static_cast<int>(image.height);
    InvalidateRect(window_, nullptr, FALSE);
}

void PictureBox::paint() const {
    PaintScope paintScope(window_);
    const HDC dc = paintScope.dc();
    RECT client{};
    GetClientRect(window_, &client);
    if (!pixels_.empty()) {
        // Centred at natural size; an odd leftover pixel goes to the right and bottom.
        const int left = (client.right - width_) / 2;
        const int top = (client.bottom - height_) / 2;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(width_), static_cast<DWORD>(height_), 0, 0, 0,
                          static_cast<UINT>(height_), pixels_.data(), &info, DIB_RGB_COLORS);
        // The rest around it, without painting over the picture (no flicker).
        ExcludeClipRect(dc, left, top, left + width_, top + height_);
    }
    fillSolid(dc, client, background_);
}

RgbaImage LoadPngResource(HINSTANCE instance, const wchar_t* name) {
    const HRSRC resource = FindResourceW(instance, name, RT_RCDATA);
    if (resource == nullptr) return {};
    const HGLOBAL loaded = LoadResource(instance, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(instance, resource);
    if (data == nullptr || size == 0) return {};
    try {
        return DecodePng(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace sfx
