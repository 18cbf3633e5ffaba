// The smooth progress bar through its window messages (as another process
// reads it) and its C++ interface, and what it paints.
#include "app/ui/smooth_progress_bar.h"

#include "printed_row.h"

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
    // The top border, last.
    std::vector<COLORREF> paintedRow() { return test::PrintedRow(bar_, kWidth, kHeight, kHeight / 2); }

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

// The bar on the screen. Its two ways of painting are watched apart: a
// subclass counts the WM_PAINTs that the window messages bring, and a marker
// colour laid over the inner pixels shows which of them redraw() painted.
class SmoothProgressBarPaintTest : public testing::Test {
protected:
    void SetUp() override {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        parent_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                  nullptr, nullptr, instance, nullptr);
        ASSERT_NE(parent_, nullptr);
        bar_ = SmoothProgressBar::Create(parent_, 102, instance);
        ASSERT_NE(bar_, nullptr);
        MoveWindow(bar_, 0, 0, kWidth, kHeight, FALSE);
        SetPropW(bar_, kCountProperty, reinterpret_cast<HANDLE>(&paints_));
        SetPropW(bar_, kOriginalProperty,
                 reinterpret_cast<HANDLE>(SetWindowLongPtrW(bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countingProc))));
        bar().setMaximum(kSteps);
        bar().redraw();
        pump();
        paints_ = 0;
    }
    void TearDown() override {
        if (parent_ != nullptr) DestroyWindow(parent_);
    }

    static LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) ++*static_cast<int*>(GetPropW(window, kCountProperty));
        const auto original = reinterpret_cast<WNDPROC>(GetPropW(window, kOriginalProperty));
        return CallWindowProcW(original, window, message, wParam, lParam);
    }

    SmoothProgressBar& bar() { return *SmoothProgressBar::FromHandle(bar_); }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageW(bar_, message, wParam, lParam); }
    void pump() {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    // As the inflation moves it: a position, then at once a redraw.
    void moveTo(std::int64_t position) {
        bar().setPosition(position);
        bar().redraw();
    }
    // Covers the inner pixels with the marker, as if nothing were painted there.
    void mark() {
        const HDC dc = GetDC(bar_);
        const RECT inner{1, 1, kWidth - 1, kHeight - 1};
        FillRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(bar_, dc);
    }
    COLORREF pixel(int x) {
        const HDC dc = GetDC(bar_);
        const COLORREF colour = GetPixel(dc, x, kHeight / 2);
        ReleaseDC(bar_, dc);
        return colour;
    }
    // Inner columns painted since mark().
    int paintedColumns() {
        int painted = 0;
        for (int x = 1; x < kWidth - 1; ++x) painted += pixel(x) != kMarker;
        return painted;
    }

    // 5,000 positions to each of the 200 inner pixels.
    static constexpr std::int64_t kSteps = 1'000'000;
    static constexpr COLORREF kFill = RGB(0, 230, 255);
    static constexpr COLORREF kBackground = RGB(245, 246, 247);
    static constexpr COLORREF kBorder = RGB(226, 227, 228);
    static constexpr COLORREF kMarker = RGB(0, 0, 0);
    static constexpr wchar_t kCountProperty[] = L"SfxPaints";
    static constexpr wchar_t kOriginalProperty[] = L"SfxOriginalProc";
    HWND parent_ = nullptr;
    HWND bar_ = nullptr;
    int paints_ = 0;
};

TEST_F(SmoothProgressBarPaintTest, RedrawPaintsOnlyTheNextPixelOfTheFill) {
    // Thousands of positions inside the first fill step: each is stored, none painted.
    mark();
    for (std::int64_t position = 1; position < 5000; ++position) {
        moveTo(position);
        ASSERT_EQ(send(PBM_GETPOS), position);
    }
    EXPECT_EQ(paintedColumns(), 0);
    // Into the first pixel: that column alone.
    moveTo(5000);
    EXPECT_EQ(paintedColumns(), 1);
    EXPECT_EQ(pixel(1), kFill);
    mark();
    for (std::int64_t position = 5001; position < 10'000; ++position) moveTo(position);
    EXPECT_EQ(paintedColumns(), 0);
    moveTo(10'000);
    EXPECT_EQ(paintedColumns(), 1);
    EXPECT_EQ(pixel(2), kFill);
    // Straight into the window: nothing waits for the message loop.
    pump();
    EXPECT_EQ(paints_, 0);
    EXPECT_EQ(paintedColumns(), 1);
}

TEST_F(SmoothProgressBarPaintTest, EntriesSetThroughMessagesPaintOnlyWhenTheFillMoves) {
    // As another program would move it: a position per entry, then the messages.
    send(PBM_SETRANGE32, 0, 3000);
    pump();
    paints_ = 0;
    for (int entry = 1; entry <= 3000; ++entry) {
        send(PBM_SETPOS, static_cast<WPARAM>(entry));
        pump();
        ASSERT_EQ(send(PBM_GETPOS), entry);
    }
    EXPECT_EQ(paints_, 200);  // one for each of the 200 pixels
    EXPECT_EQ(pixel(kWidth - 2), kFill);

    // Set back to the half: the columns it gives up, and only those, repaint.
    mark();
    paints_ = 0;
    send(PBM_SETPOS, 1500);
    pump();
    EXPECT_EQ(paints_, 1);
    EXPECT_EQ(paintedColumns(), 100);
    EXPECT_EQ(pixel(100), kMarker);
    EXPECT_EQ(pixel(101), kBackground);
    EXPECT_EQ(pixel(kWidth - 2), kBackground);
}

TEST_F(SmoothProgressBarPaintTest, FullEmptyRangeAndSizeStillRepaint) {
    // The last position before full fills 199 pixels; full fills the 200th.
    moveTo(kSteps - 1);
    EXPECT_EQ(pixel(kWidth - 2), kBackground);
    mark();
    moveTo(kSteps);
    EXPECT_EQ(paintedColumns(), 1);
    EXPECT_EQ(pixel(kWidth - 2), kFill);
    // Back to empty: every column.
    mark();
    moveTo(0);
    EXPECT_EQ(paintedColumns(), 200);
    EXPECT_EQ(pixel(1), kBackground);

    // A wider range under the same position takes back half of the fill.
    moveTo(kSteps / 2);
    mark();
    bar().setMaximum(kSteps * 2);
    bar().redraw();
    EXPECT_EQ(paintedColumns(), 50);
    EXPECT_EQ(pixel(51), kBackground);
    EXPECT_EQ(pixel(50), kMarker);
    // A range that leaves the fill where it is paints nothing.
    mark();
    bar().setMaximum(kSteps * 2 - 1000);
    bar().redraw();
    send(PBM_SETRANGE32, 0, static_cast<LPARAM>(kSteps * 2 - 2000));
    pump();
    EXPECT_EQ(paintedColumns(), 0);
    EXPECT_EQ(paints_, 0);

    // A new size repaints the whole bar under the same position.
    mark();
    MoveWindow(bar_, 0, 0, kWidth / 2, kHeight, FALSE);
    pump();
    EXPECT_EQ(paints_, 1);
    EXPECT_EQ(pixel(kWidth / 2 - 1), kBorder);  // the right border moved in
    EXPECT_EQ(pixel(24), kFill);                // just over a quarter of 99 inner pixels
    EXPECT_EQ(pixel(25), kBackground);
}

}  // namespace
}  // namespace sfx
