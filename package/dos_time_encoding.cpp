/*
 * Converts between a local time and the DOS words, clamping to the representable range before
 * packing. Only the moment as a whole is clamped, so the single fields must already be valid.
 */
#include "package/dos_time_encoding.h"

#include <tuple>

namespace sfx {

DosDateTime EncodeDosDateTime(const LocalTime& t) {
    const auto asTuple = [](const LocalTime& v) {
        return std::tie(v.year, v.month, v.day, v.hour, v.minute, v.second);
    };
    static constexpr LocalTime kEarliest{1980, 1, 1, 0, 0, 0};
    static constexpr LocalTime kLatest{2107, 12, 31, 23, 59, 58};
    LocalTime v = t;
    if (asTuple(v) < asTuple(kEarliest)) v = kEarliest;
    if (asTuple(v) > asTuple(kLatest)) v = kLatest;

    DosDateTime dos;
    // 1970 is first clamped to 1980-01-01 00:00:00 and so gives date 0x0021, time 0.
    dos.date = static_cast<std::uint16_t>(((v.year - 1980) << 9) | (v.month << 5) | v.day);
    dos.time = static_cast<std::uint16_t>((v.hour << 11) | (v.minute << 5) | (v.second / 2));
    return dos;
}

LocalTime DecodeDosDateTimeFields(DosDateTime dos) {
    // Date word 0 comes out as year 1980, month 0, day 0.
    return LocalTime{1980 + (dos.date >> 9), (dos.date >> 5) & 0x0F, dos.date & 0x1F,
                     dos.time >> 11,         (dos.time >> 5) & 0x3F, (dos.time & 0x1F) * 2};
}

}  // namespace sfx
