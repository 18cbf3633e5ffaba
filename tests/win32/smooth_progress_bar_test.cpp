// The smooth progress bar through its window messages (as another process
// reads it) and its C++ interface, and what it paints.
#include "app/ui/smooth_progress_bar.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <limits>

namespace sfx {
namespace {

constexpr int kWidth = 202;  // 200 pixels inside the 1-pixel border
constexpr int kHeight = 25;

class SmoothProgressBarTest : public testing::Test {
protected:
    void SetUp() override {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(parent_, nullptr);
        bar_ = SmoothProgressBar::Create(parent_, 102, instance);
        ASSERT_NE(bar_, nullptr);
        MoveWindow(bar_, 0, 0, kWidth, kHeight, FALSE);
    }
    void TearDown() override {
        if (parent_ != nullptr) DestroyWindow(parent_);
    }

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageW(bar_, message, wParam, lParam); }
    int low() { return static_cast<int>(send(PBM_GETRANGE, TRUE)); }
    int high() { return static_cast<int>(send(PBM_GETRANGE, FALSE)); }
    int position() { return static_cast<int>(send(PBM_GETPOS)); }

    // The colours of one row through the middle of the bar, as WM_PRINTCLIENT paints it.
    std::vector<COLORREF> paintedRow() {
        const HDC screen = GetDC(nullptr);
        const HDC dc = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        const HGDIOBJ previous = SelectObject(dc, bitmap);
        send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        std::vector<COLORREF> row;
        for (int x = 0; x < kWidth; ++x) row.push_back(GetPixel(dc, x, kHeight / 2));
        row.push_back(GetPixel(dc, kWidth / 2, 0));  // the top border, last
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return row;
    }

    HWND parent_ = nullptr;
    HWND bar_ = nullptr;
};

TEST_F(SmoothProgressBarTest, AnswersTheProgressMessages) {
    EXPECT_EQ(low(), 0);
    EXPECT_EQ(high(), 100);
    EXPECT_EQ(position(), 0);

    EXPECT_EQ(send(PBM_SETRANGE32, 0, 5000), MAKELONG(0, 100));  // the old range
    EXPECT_EQ(send(PBM_SETPOS, 1234), 0);                        // the old position
    EXPECT_EQ(position(), 1234);
    PBRANGE range{};
    EXPECT_EQ(send(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 5000);
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 5000);
    EXPECT_EQ(SmoothProgressBar::FromHandle(bar_)->range().position(), 1234);
}

TEST_F(SmoothProgressBarTest, LimitsThePositionAndAllowsAnEmptyRange) {
    send(PBM_SETRANGE32, 0, 10);
    send(PBM_SETPOS, 11);
    EXPECT_EQ(position(), 10);
    send(PBM_SETPOS, static_cast<WPARAM>(-3));
    EXPECT_EQ(position(), 0);

    SmoothProgressBar& bar = *SmoothProgressBar::FromHandle(bar_);
    bar.setPosition(0);
    bar.setMaximum(0);  // an archive without entries
    bar.setPosition(1);
    EXPECT_EQ(high(), 0);
    EXPECT_EQ(position(), 0);
}

TEST_F(SmoothProgressBarTest, ReportsLargeRangesScaledIntoInt32) {
    SmoothProgressBar& bar = *SmoothProgressBar::FromHandle(bar_);
    const std::int64_t size = std::int64_t{5} << 30;  // a 5 GiB package
    bar.setMaximum(size);
    bar.setPosition(size);
    EXPECT_GT(high(), 0);
    EXPECT_EQ(position(), high());  // full stays full in the view
    bar.setPosition(size / 4);
    EXPECT_EQ(position(), high() / 4);
}

TEST_F(SmoothProgressBarTest, PaintsBorderBackgroundAndFillFromTheLeft) {
    constexpr COLORREF border = RGB(226, 227, 228);
    constexpr COLORREF background = RGB(245, 246, 247);
    constexpr COLORREF fill = RGB(0, 230, 255);

    std::vector<COLORREF> row = paintedRow();
    EXPECT_EQ(row[0], border);
    EXPECT_EQ(row[1], background);
    EXPECT_EQ(row[kWidth - 1], border);
    EXPECT_EQ(row[kWidth], border);

    send(PBM_SETRANGE32, 0, 4);
    send(PBM_SETPOS, 1);
    row = paintedRow();
    EXPECT_EQ(row[1], fill);
    EXPECT_EQ(row[50], fill);    // a quarter of the 200 inner pixels
    EXPECT_EQ(row[51], background);
    EXPECT_EQ(row[0], border);

    send(PBM_SETPOS, 4);
    row = paintedRow();
    EXPECT_EQ(row[kWidth - 2], fill);
    EXPECT_EQ(row[kWidth - 1], border);

    SmoothProgressBar::FromHandle(bar_)->setMaximum(0);
    row = paintedRow();
    EXPECT_EQ(row[1], background);
}

}  // namespace
}  // namespace sfx
