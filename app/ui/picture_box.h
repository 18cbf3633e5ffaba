// The logo area: a picture shown at its natural size, centred, over a solid
// colour. The picture is composited over that colour once, when it is set,
// so painting is a single blit.
#pragma once

#include "app/logic/png_image.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace sfx {

inline constexpr wchar_t kPictureBoxClass[] = L"SfxPictureBox";

class PictureBox {
public:
    static HWND Create(HWND parent, int id, HINSTANCE instance, COLORREF background);
    static PictureBox* FromHandle(HWND window);

    // An empty image shows the background colour only.
    void setPicture(const RgbaImage& image);

private:
    PictureBox(HWND window, COLORREF background) : window_(window), background_(background) {}
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint() const;

    HWND window_;
    COLORREF background_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB, rows top-down
};

// The PNG in the module's RCDATA resource `name`, decoded; an empty image
// when it is missing or cannot be decoded (the window does without a logo).
RgbaImage LoadPngResource(HINSTANCE instance, const wchar_t* name);

}  // namespace sfx
