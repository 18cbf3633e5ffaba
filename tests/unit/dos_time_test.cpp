/*
 * Packs readable dates and times into the two 16-bit DOS words and checks that DosToLocalTime
 * unpacks real moments and gives an empty result for impossible ones.
 */
#include "package/dos_time.h"

#include <gtest/gtest.h>

#include <array>

namespace sfx {
namespace {

// Years since 1980 take the top seven bits, the month four and the day five: 15 June 2021 is 41, 6
// and 15, or 0x52CF. Ranges are not checked, which lets the tests build invalid dates.
constexpr std::uint16_t date(int y, int m, int d) { return static_cast<std::uint16_t>(((y - 1980) << 9) | (m << 5) | d); }
constexpr std::uint16_t time(int h, int m, int twoSeconds) {
    return static_cast<std::uint16_t>((h << 11) | (m << 5) | twoSeconds);
}

TEST(DosTime, DecodesValidMoments) {
    const auto t = DosToLocalTime(date(2021, 6, 15), time(12, 34, 28));
    ASSERT_TRUE(t);
    EXPECT_EQ((std::array{t->year, t->month, t->day, t->hour, t->minute, t->second}),
              (std::array{2021, 6, 15, 12, 34, 56}));
    EXPECT_TRUE(DosToLocalTime(date(1980, 1, 1), time(0, 0, 0)));
    // The latest moment the format holds: 1980 + 127 years, and 29 two-second steps for second 58.
    EXPECT_TRUE(DosToLocalTime(date(2107, 12, 31), time(23, 59, 29)));
    EXPECT_TRUE(DosToLocalTime(date(2000, 2, 29), 0));  // divisible by 400
}

TEST(DosTime, RefusesWhatNoCalendarHas) {
    // Month 15 and hour 31 are the largest values their fields can hold; 30 two-second steps would
    // be second 60.
    const std::pair<std::uint16_t, std::uint16_t> invalid[] = {
        {0, 0},                                   // month 0, day 0
        {date(2021, 13, 1), 0}, {date(2021, 15, 1), 0},
        {date(2021, 6, 0), 0},  {date(2021, 4, 31), 0},
        {date(2021, 2, 29), 0}, {date(2100, 2, 29), 0},  // not leap years
        {date(2021, 6, 1), time(24, 0, 0)}, {date(2021, 6, 1), time(31, 0, 0)},
        {date(2021, 6, 1), time(12, 60, 0)}, {date(2021, 6, 1), time(12, 0, 30)},
    };
    for (const auto& [d, t] : invalid) EXPECT_FALSE(DosToLocalTime(d, t)) << std::hex << d << " " << t;
}

}  // namespace
}  // namespace sfx
