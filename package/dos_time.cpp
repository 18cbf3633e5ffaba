/*
 * Packs a local time into the two DOS words and unpacks them again. Encoding clamps first, so that
 * the year fits its seven bits; decoding is plain bit slicing, and DosToLocalTime adds the
 * calendar check on top of it.
 */
#include "package/dos_time.h"

#include <tuple>

namespace sfx {

namespace {

constexpr int kEpochYear = 1980;

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

DosDateTime EncodeDosDateTime(const LocalTime& t) {
    // Tuples compare field by field from the year down, which is chronological order.
    const auto asTuple = [](const LocalTime& v) {
        return std::tie(v.year, v.month, v.day, v.hour, v.minute, v.second);
    };
    static constexpr LocalTime kEarliest{kEpochYear, 1, 1, 0, 0, 0};
    static constexpr LocalTime kLatest{kEpochYear + 127, 12, 31, 23, 59, 58};
    LocalTime v = t;
    if (asTuple(v) < asTuple(kEarliest)) v = kEarliest;
    if (asTuple(v) > asTuple(kLatest)) v = kLatest;

    DosDateTime dos;
    // 2024-02-29 13:45:31 gives (44 << 9) | (2 << 5) | 29 = 0x585D and (13 << 11) | (45 << 5) | 15
    // = 0x6DAF, which decodes to second 30.
    dos.date = static_cast<std::uint16_t>(((v.year - kEpochYear) << 9) | (v.month << 5) | v.day);
    dos.time = static_cast<std::uint16_t>((v.hour << 11) | (v.minute << 5) | (v.second / 2));
    return dos;
}

LocalTime DecodeDosDateTimeFields(DosDateTime dos) {
    return LocalTime{kEpochYear + (dos.date >> 9), (dos.date >> 5) & 0x0F, dos.date & 0x1F,
                     dos.time >> 11,               (dos.time >> 5) & 0x3F, (dos.time & 0x1F) * 2};
}

std::optional<LocalTime> DosToLocalTime(std::uint16_t dosDate, std::uint16_t dosTime) {
    const LocalTime t = DecodeDosDateTimeFields({dosDate, dosTime});
    // The month is tested first because daysInMonth() uses it as an array index.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month)) {
        return std::nullopt;
    }
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

}  // namespace sfx
