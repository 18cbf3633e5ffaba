// What a control paints for WM_PRINTCLIENT, read from a memory bitmap.
#pragma once

#include <windows.h>

#include <vector>

namespace sfx::test {

// The colours of row `y`, followed by the pixel in the middle of the top row.
inline std::vector<COLORREF> PrintedRow(HWND control, int width, int height, int y) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    std::vector<COLORREF> row;
    for (int x = 0; x < width; ++x) row.push_back(GetPixel(dc, x, y));
    row.push_back(GetPixel(dc, width / 2, 0));
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return row;
}

}  // namespace sfx::test
