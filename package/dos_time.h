// The MS-DOS date and time words of ZIP headers, both ways. The DOS range
// is 1980-01-01 to 2107-12-31 with a two-second resolution. Archivers write
// all sorts of values (zero dates, month 13, hour 31): listings show them as
// they are, but only a real calendar moment may reach the file system.
#pragma once

#include <cstdint>
#include <optional>

#include "package/file_system.h"

namespace sfx {

struct DosDateTime {
    std::uint16_t date = 0;
    std::uint16_t time = 0;

    friend bool operator==(const DosDateTime&, const DosDateTime&) = default;
};

// Seconds are rounded down to an even value (DOS keeps seconds / 2). Times
// outside the range are clamped, never wrapped, so a file from 1970 or 2200
// still gets a valid time stamp in the archive.
DosDateTime EncodeDosDateTime(const LocalTime& local);

// The fields exactly as the words hold them, invalid calendar values
// included.
LocalTime DecodeDosDateTimeFields(DosDateTime dos);

// Empty when the words do not name a valid date and time (month or day 0,
// day past the month's end, hour > 23, minute > 59, seconds > 58).
std::optional<LocalTime> DosToLocalTime(std::uint16_t dosDate, std::uint16_t dosTime);

}  // namespace sfx
