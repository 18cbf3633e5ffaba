// The progress bar's model: clamping, empty ranges, the 32-bit view of
// 64-bit ranges, the filled width and the percentage that accessibility
// clients read.
#include "app/logic/progress_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace sfx {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

TEST(ProgressRange, StartsEmptyAt0To100) {
    const ProgressRange range;
    EXPECT_EQ(range.minimum(), 0);
    EXPECT_EQ(range.maximum(), 100);
    EXPECT_EQ(range.position(), 0);
    EXPECT_EQ(range.filledWidth(300), 0);
}

TEST(ProgressRange, LimitsThePositionToTheRange) {
    ProgressRange range;
    range.setMaximum(1000);
    EXPECT_TRUE(range.setPosition(1001));
    EXPECT_EQ(range.position(), 1000);
    EXPECT_FALSE(range.setPosition(5000));  // already at the maximum: nothing to repaint
    EXPECT_TRUE(range.setPosition(-1));
    EXPECT_EQ(range.position(), 0);
    range.setPosition(800);
    EXPECT_TRUE(range.setMaximum(500));  // a lower maximum pulls the position down with it
    EXPECT_EQ(range.position(), 500);
}

TEST(ProgressRange, AnEmptyOrInvertedRangeFillsNothing) {
    ProgressRange range;
    range.setPosition(50);
    range.setPosition(0);
    range.setMaximum(0);  // an archive without entries
    EXPECT_EQ(range.position(), 0);
    EXPECT_EQ(range.filledWidth(300), 0);
    EXPECT_FALSE(range.setPosition(1));
    EXPECT_EQ(range.position(), 0);

    range.setRange(10, 5);
    range.setPosition(7);
    EXPECT_EQ(range.position(), 10);
    EXPECT_EQ(range.filledWidth(300), 0);
}

TEST(ProgressRange, FillsInProportion) {
    ProgressRange range;
    range.setRange(0, 3);
    const int widths[] = {0, 122, 244, 366};
    for (int i = 0; i <= 3; ++i) {
        range.setPosition(i);
        EXPECT_EQ(range.filledWidth(366), widths[i]) << i;
    }
    EXPECT_EQ(range.filledWidth(0), 0);
    EXPECT_EQ(range.filledWidth(-5), 0);

    range.setRange(-100, 100);
    range.setPosition(0);
    EXPECT_EQ(range.filledWidth(200), 100);
}

TEST(ProgressRange, HugeRangesFillWithoutOverflow) {
    ProgressRange range;
    range.setRange(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    range.setPosition(0);
    EXPECT_EQ(range.filledWidth(1000), 500);
    range.setPosition(std::numeric_limits<std::int64_t>::max() - 1);
    EXPECT_LE(range.filledWidth(1000), 1000);
    range.setPosition(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(range.filledWidth(1000), 1000);
}

TEST(ProgressRange, TheViewIsExactWithinInt32) {
    ProgressRange range;
    range.setRange(-5, kInt32Max);
    range.setPosition(kInt32Max - 1);
    EXPECT_EQ(range.viewMinimum(), -5);
    EXPECT_EQ(range.viewMaximum(), kInt32Max);
    EXPECT_EQ(range.viewPosition(), kInt32Max - 1);
    range.setViewPosition(-3);
    EXPECT_EQ(range.position(), -3);
}

TEST(ProgressRange, TheViewScalesLargerRangesByAPowerOfTwo) {
    // A package of 6 GiB inflated bytes: the view halves until the maximum fits.
    const std::int64_t size = std::int64_t{6} << 30;  // 3 * 2^31: shift 2 gives 1.5 * 2^30
    ProgressRange range;
    range.setMaximum(size);
    range.setPosition(size / 2);
    EXPECT_EQ(range.viewMaximum(), size >> 2);
    EXPECT_LE(range.viewMaximum(), kInt32Max);
    EXPECT_EQ(range.viewPosition(), (size / 2) >> 2);

    range.setViewPosition(range.viewMaximum());  // set through the view: back in full units
    EXPECT_EQ(range.position(), size);
    range.setViewPosition(100);
    EXPECT_EQ(range.position(), 400);

    range.setMaximum(1000);  // back to exact values as soon as the range fits
    EXPECT_EQ(range.viewMaximum(), 1000);
    EXPECT_EQ(range.viewPosition(), 400);
}

TEST(ProgressRange, PercentRoundsDownAndReadsAsTheSystemControlReportsIt) {
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t minimum, maximum, position;
        int percent;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, 100, 0, 0, u"0%"},
        {0, 100, 42, 42, u"42%"},          // exact, no 41.999...
        {0, 100, 100, 100, u"100%"},
        {0, 150, 149, 99, u"99%"},         // full only at the maximum
        {0, 150, 1, 0, u"0%"},
        {0, 3, 1, 33, u"33%"},
        {0, 7, 4, 57, u"57%"},
        {10, 20, 15, 50, u"50%"},          // from the minimum
        {0, 0, 0, 0, u"0%"},               // an archive without entries
        {0, std::int64_t{5} << 30, std::int64_t{5} << 29, 50, u"50%"},
        {0, kHuge, kHuge / 2 + 1, 50, u"50%"},  // no overflow beyond 2^57
        {0, kHuge, kHuge - 1, 99, u"99%"},
    };
    for (const Case& c : cases) {
        ProgressRange range;
        range.setRange(c.minimum, c.maximum);
        range.setPosition(c.position);
        EXPECT_EQ(range.percent(), c.percent) << c.minimum << ".." << c.maximum << " at " << c.position;
        EXPECT_EQ(PercentText(range.percent()), c.text);
    }
    EXPECT_EQ(PercentText(7), u"7%");
    EXPECT_EQ(PercentText(-5), u"0%");
    EXPECT_EQ(PercentText(250), u"100%");
}

}  // namespace
}  // namespace sfx
