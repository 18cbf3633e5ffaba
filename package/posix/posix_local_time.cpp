/*
 * Converts calendar fields in the process's time zone to epoch seconds through mktime.
 */
#include "package/posix/posix_local_time.h"

#include <cerrno>
#include <cstring>

#include "package/errors.h"

namespace sfx {

std::time_t PosixTimeFromLocal(const LocalTime& local) {
    std::tm tm{};
    // tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;
    const std::time_t when = std::mktime(&tm);
    // mktime need not set errno, so a fixed code supplies the text.
    if (when == static_cast<std::time_t>(-1)) throw Error(std::strerror(EINVAL));
    return when;
}

}  // namespace sfx
