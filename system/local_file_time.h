// A DOS-style local time as the UTC file time the file system stores.
#pragma once

#include <windows.h>

#include "package/file_system.h"

namespace sfx {

// With the offset that held at that date, not today's: a July time stamp
// unpacked in December must still read as written. Raises Error.
FILETIME FileTimeFromLocal(const LocalTime& local);

}  // namespace sfx
