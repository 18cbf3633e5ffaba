// The MS-DOS date and time words of a ZIP entry as a local time. Archivers
// write all sorts of values (zero dates, month 13, hour 31); only a real
// calendar moment may reach the file system, the rest is dropped.
#pragma once

#include <cstdint>
#include <optional>

#include "package/file_system.h"

namespace sfx {

// Empty when the words do not name a valid date and time (month or day 0,
// day past the month's end, hour > 23, minute > 59, seconds > 58).
std::optional<LocalTime> DosToLocalTime(std::uint16_t dosDate, std::uint16_t dosTime);

}  // namespace sfx
