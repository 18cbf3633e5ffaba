// A DOS-style local time as the seconds since the epoch the file system stores.
#pragma once

#include <ctime>

#include "package/file_system.h"

namespace sfx {

// With whatever daylight saving time said on that day. Raises Error.
std::time_t PosixTimeFromLocal(const LocalTime& local);

}  // namespace sfx
