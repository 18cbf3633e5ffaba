#include "app/ui/picture_box.h"

#include "app/ui/child_control.h"
#include "app/ui/gdi_objects.h"

#include <oleacc.h>

#include <exception>
#include <memory>
#include <new>
#include <span>
#include <utility>

namespace sfx {
namespace {

struct CreateParameters {
    COLORREF background;
};

}  // namespace

HWND PictureBox::Create(HWND parent, int id, HINSTANCE instance, COLORREF background) {
    RegisterChildClass(instance, kPictureBoxClass, &PictureBox::windowProc);
    // A local is enough: CreateWindowExW sends WM_NCCREATE before it returns, and windowProc
    // copies the colour out there.
    CreateParameters parameters{background};
    return CreateChildControl(kPictureBoxClass, parent, id, instance, &parameters);
}

PictureBox* PictureBox::FromHandle(HWND window) {
    return IsWindowOfClass(window, kPictureBoxClass) ? ControlObject<PictureBox>(window) : nullptr;
}

LRESULT CALLBACK PictureBox::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const auto* parameters = static_cast<const CreateParameters*>(create->lpCreateParams);
        if (!AttachControlObject(window, std::unique_ptr<PictureBox>(new (std::nothrow)
                                                                          PictureBox(window, parameters->background))))
            return FALSE;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* box = ControlObject<PictureBox>(window);
    switch (message) {
        case WM_NCDESTROY:
            DeleteControlObject<PictureBox>(window);
            break;
        case WM_ERASEBKGND:
            return 1;  // paint() covers every pixel
        case WM_PAINT:
            if (box != nullptr) {
                PaintScope paintScope(window);
                box->paint(paintScope.dc());
                return 0;
            }
            break;
        case WM_PRINTCLIENT:
            if (box != nullptr) {
                // The caller's DC keeps its clipping.
                const HDC dc = reinterpret_cast<HDC>(wParam);
                const int saved = SaveDC(dc);
                box->paint(dc);
                RestoreDC(dc, saved);
                return 0;
            }
            break;
        case WM_GETOBJECT:
            if (box != nullptr) return box->accessibility_.answer(wParam, lParam);
            break;
        case WM_SIZE:
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void PictureBox::setPicture(RgbaImage image) {
    image_ = std::move(image);
    composite();
}

void PictureBox::setBackground(COLORREF background) {
    if (background == background_) return;
    background_ = background;
    composite();
}

void PictureBox::composite() {
    pixels_ = CompositeOver(image_, GetRValue(background_), GetGValue(background_), GetBValue(background_));
    width_ = static_cast<int>(image_.width);
    height_ = static_cast<int>(image_.height);
    InvalidateRect(window_, nullptr, FALSE);
}

long PictureBox::accessibleRole() const { return ROLE_SYSTEM_GRAPHIC; }

void PictureBox::paint(HDC dc) const {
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
    FillSolid(dc, client, background_);
}

RgbaImage LoadPngResource(HINSTANCE instance, const wchar_t* name) {
    const HRSRC resource = FindResourceW(instance, name, RT_RCDATA);
    if (resource == nullptr) return {};
    // Resource memory belongs to the module, so it is neither unlocked nor freed here.
    const HGLOBAL loaded = LoadResource(instance, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(instance, resource);
    if (data == nullptr || size == 0) return {};
    try {
        return DecodePng(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size));
    } catch (const std::exception&) {
        // This takes in std::bad_alloc too: a lack of memory costs the logo, not the window.
        return {};
    }
}

}  // namespace sfx
