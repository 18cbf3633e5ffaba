// Encoding of a broken-down local time into the MS-DOS date and time words
// that ZIP headers carry. The DOS range is 1980-01-01 to 2107-12-31 with a
// two-second resolution; times outside it are clamped, never wrapped, so a
// file from 1970 or 2200 still gets a valid time stamp in the archive.
#pragma once

#include <cstdint>

#include "package/file_system.h"

namespace sfx {

struct DosDateTime {
    std::uint16_t date = 0;
    std::uint16_t time = 0;

    friend bool operator==(const DosDateTime&, const DosDateTime&) = default;
};

// Seconds are rounded down to an even value (DOS keeps seconds / 2).
DosDateTime EncodeDosDateTime(const LocalTime& local);

// The fields exactly as the words hold them, invalid calendar values
// included (listings show them; the extraction skips such times).
LocalTime DecodeDosDateTimeFields(DosDateTime dos);

}  // namespace sfx
