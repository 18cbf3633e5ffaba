// The entries of a package made from a folder: every file and folder below
// it, named by its relative "/" path, in byte order of the UTF-8 names (a
// folder's name ends with "/" and so comes right before its content).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/dos_time.h"

namespace sfxpack {

struct PayloadEntry {
    std::string name;
    std::filesystem::path source;
    bool folder = false;
    std::uint64_t size = 0;
    sfx::DosDateTime time;
};

// Time stamps come from the files' modification times as local time, or,
// with `fixedTime` (SOURCE_DATE_EPOCH), all from that one moment taken as
// UTC so that the archive does not depend on the build machine's zone.
// Raises sfx::Error for what cannot go into a package: a folder or file
// that cannot be read, a special file, a link that leads outside `root`
// or to a folder (a link to a file inside `root` packs that file).
//
// Entries that `leaveOut` accepts (given the "/" path, a folder's without
// its "/", and whether it is a folder) are left out, a folder with everything below it, and counted in
// `leftOut`.
//
// With `refused`, the special files, the links that cannot be packed and
// what this user may not read are not raised but told there, a line each
// with its way out, and left out of the entries; what the system fails to
// read (an I/O error) is raised all the same.
using LeaveOut = std::function<bool(std::string_view name, bool folder)>;
std::vector<PayloadEntry> CollectPayloadFolder(const std::filesystem::path& root,
                                               std::optional<std::int64_t> fixedTime, const LeaveOut& leaveOut = {},
                                               std::size_t* leftOut = nullptr,
                                               std::vector<std::string>* refused = nullptr);

// The DOS time of a moment (seconds since 1970, UTC), as local or UTC wall time.
sfx::DosDateTime DosTimeOf(std::int64_t unixSeconds, bool asUtc);

}  // namespace sfxpack
