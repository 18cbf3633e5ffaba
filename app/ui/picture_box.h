// The logo area: a picture shown at its natural size, centred, over a solid
// colour. The picture is composited over that colour once, when it or the
// colour is set, so painting is a single blit. Accessibility clients see a
// graphic with the name it is given (WM_GETOBJECT); WM_PRINTCLIENT paints
// into the given DC, as WM_PAINT would.
#pragma once

#include "app/logic/png_image.h"
#include "app/ui/accessible_object.h"

#include <string>
#include <utility>

#include <windows.h>

#include <cstdint>
#include <vector>

namespace sfx {

inline constexpr wchar_t kPictureBoxClass[] = L"SfxPictureBox";

class PictureBox : private AccessibleSource {
public:
    static HWND Create(HWND parent, int id, HINSTANCE instance, COLORREF background);
    static PictureBox* FromHandle(HWND window);

    // An empty image shows the background colour only.
    void setPicture(RgbaImage image);
    // Repaints when it differs from the present one.
    void setBackground(COLORREF background);
    void setAccessibleName(std::u16string name) { name_ = std::move(name); }

private:
    PictureBox(HWND window, COLORREF background)
        : window_(window), background_(background), accessibility_(window, *this) {}
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void composite();
    void paint(HDC dc) const;

    long accessibleRole() const override;
    std::u16string accessibleName() const override { return name_; }
    bool accessibleValue(std::u16string&) const override { return false; }

    HWND window_;
    COLORREF background_;
    RgbaImage image_;
    std::u16string name_;
    ControlAccessibility accessibility_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB, rows top-down
};

// The PNG in the module's RCDATA resource `name`, decoded; an empty image
// when it is missing or cannot be decoded (the window does without a logo).
RgbaImage LoadPngResource(HINSTANCE instance, const wchar_t* name);

}  // namespace sfx
