/*
 * Converts local time to UTC while it is still split into fields, and to a FILETIME last, so that
 * the date itself selects the daylight saving rule.
 */
#include "system/local_file_time.h"

#include "package/errors.h"
#include "system/system_error_text.h"

namespace sfx {

FILETIME FileTimeFromLocal(const LocalTime& local) {
    SYSTEMTIME broken{};
    broken.wYear = static_cast<WORD>(local.year);
    broken.wMonth = static_cast<WORD>(local.month);
    broken.wDay = static_cast<WORD>(local.day);
    broken.wHour = static_cast<WORD>(local.hour);
    broken.wMinute = static_cast<WORD>(local.minute);
    broken.wSecond = static_cast<WORD>(local.second);

    SYSTEMTIME utcBroken{};
    FILETIME utcTime;
    // The null zone stands for the machine's current one.
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &broken, &utcBroken) || !SystemTimeToFileTime(&utcBroken, &utcTime))
        throw Error(LastErrorText());
    return utcTime;
}

}  // namespace sfx
