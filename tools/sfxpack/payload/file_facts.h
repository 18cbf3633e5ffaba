// What the folder walk needs to know of one entry, from one question to the
// system (links followed): what it is, its size and when it was changed.
// The standard library asks once for each of the three.
#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace sfxpack {

struct FileFacts {
    enum class Kind { File, Folder, Other };
    Kind kind = Kind::Other;
    std::uint64_t size = 0;        // files only
    std::int64_t modified = 0;     // seconds since 1970 (UTC), rounded down
};

// Sets `error` when the system cannot tell.
FileFacts FactsOf(const std::filesystem::path& path, std::error_code& error);

}  // namespace sfxpack
