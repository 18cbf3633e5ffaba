// Owning wrappers for the GDI and USER objects the window layer creates, so
// that every path gives them back.
#pragma once

#include <windows.h>

#include "system/unique_handle.h"

namespace sfx {

// Brushes, fonts, bitmaps: anything DeleteObject releases.
template <typename T>
using GdiObject = UniqueOwner<NullMeansNoneTraits<T, &DeleteObject>>;

using Brush = GdiObject<HBRUSH>;
using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;

// ExtTextOut with ETO_OPAQUE fills with the background colour: no brush to create.
inline void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// BeginPaint/EndPaint as one scope.
class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_ = nullptr;
};

}  // namespace sfx
