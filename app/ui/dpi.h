// Per-monitor DPI helpers. The calls that only newer systems have are looked
// up at run time, so the stub still starts on systems without them.
#pragma once

#include <windows.h>

namespace sfx {

inline constexpr UINT kDesignDpi = 96;

// The DPI the window is shown at (the system DPI where per-monitor values do not exist).
UINT WindowDpi(HWND window);

// A length given at 96 dpi, at `dpi`.
inline int ScaleForDpi(int length, UINT dpi) { return MulDiv(length, static_cast<int>(dpi), kDesignDpi); }

// The outer size of a window whose client area is `client`, at `dpi`.
SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace sfx
