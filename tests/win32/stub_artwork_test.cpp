// The artwork in the built stub: the logo decodes to 180 x 180 with soft
// alpha edges, and the main icon group holds one 128 x 128 32-bit image
// that the system loads.
#include "app/ui/picture_box.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace sfx {
namespace {

std::wstring stubPath() {
    std::wstring path = L"Z:";  // the prefix maps Z: to the Unix root
    for (const char* p = SFX_STUB_PATH; *p != '\0'; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

class StubImage : public testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryExW(stubPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << SFX_STUB_PATH;
    }
    void TearDown() override {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
};

TEST_F(StubImage, TheLogoIsA180PixelSquareWithSoftAlpha) {
    const RgbaImage logo = LoadPngResource(module_, L"LOGO");
    ASSERT_EQ(logo.width, 180u);
    ASSERT_EQ(logo.height, 180u);
    auto alpha = [&](unsigned x, unsigned y) { return logo.pixels[(y * 180 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);  // clear corners: the window colour shows through
    EXPECT_EQ(alpha(179, 179), 0);
    EXPECT_EQ(alpha(64, 90), 255);  // the mark: its left upright and the ring
    EXPECT_EQ(alpha(90, 16), 255);
    std::set<int> levels;
    for (std::size_t i = 3; i < logo.pixels.size(); i += 4) levels.insert(logo.pixels[i]);
    EXPECT_GT(levels.size(), 16u);  // anti-aliased edges, not a cut-out
}

TEST_F(StubImage, TheMainIconHoldsOne128PixelImageOf32Bits) {
    const HRSRC group = FindResourceW(module_, L"MAINICON", RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module_, group)));
    ASSERT_NE(data, nullptr);
    ASSERT_GE(SizeofResource(module_, group), 6u + 14u);
    const WORD count = static_cast<WORD>(data[4] | (data[5] << 8));
    EXPECT_EQ(count, 1);
    const BYTE* entry = data + 6;  // width, height, colours, reserved, planes, bit count, ...
    EXPECT_EQ(entry[0], 128);
    EXPECT_EQ(entry[1], 128);
    EXPECT_EQ(entry[6] | (entry[7] << 8), 32);
}

// The image is stored compressed; what counts is that the system's own
// loader turns it into the 128 x 128 picture with its transparent corners.
TEST_F(StubImage, TheSystemLoadsTheMainIconWithItsAlpha) {
    const HICON icon = static_cast<HICON>(LoadImageW(module_, L"MAINICON", IMAGE_ICON, 128, 128, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    ASSERT_NE(GetObjectW(info.hbmColor, sizeof(colour), &colour), 0);
    EXPECT_EQ(colour.bmWidth, 128);
    EXPECT_EQ(colour.bmHeight, 128);

    BITMAPINFO request{};
    request.bmiHeader = {sizeof(BITMAPINFOHEADER), 128, -128, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<RGBQUAD> pixels(128 * 128);
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDIBits(screen, info.hbmColor, 0, 128, pixels.data(), &request, DIB_RGB_COLORS), 128);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(pixels[0].rgbReserved, 0);  // the rounded tile leaves the corners clear
    EXPECT_EQ(pixels[127 * 128 + 127].rgbReserved, 0);
    const RGBQUAD tile = pixels[10 * 128 + 64];  // the blue tile above the mark
    EXPECT_EQ(tile.rgbReserved, 255);
    EXPECT_GT(tile.rgbBlue, tile.rgbRed);

    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

}  // namespace
}  // namespace sfx
