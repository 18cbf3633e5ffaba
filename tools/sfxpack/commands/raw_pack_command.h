// `sfxpack pack-raw`: a stub with package resources exactly as given, for
// tests of what the stub does with packages that `pack` would never write
// (a wrong Size, damaged zlib data, a resource left out).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "package/sfx_header.h"

namespace sfxpack {

struct RawPackOptions {
    std::filesystem::path stub;
    std::filesystem::path output;
    // SFXREC: a whole header with this Size and Name; none leaves SFXREC out.
    std::optional<std::int32_t> headerSize;
    std::u16string headerName = sfx::kDefaultPackageName;
    // SFXDATA: these bytes unchecked; none leaves SFXDATA out.
    std::optional<std::filesystem::path> data;
};

// Package resources already in the stub are dropped first, so that a left
// out one is really missing. Raises sfx::Error; leaves no partial output.
void RunPackRaw(const RawPackOptions& options);

}  // namespace sfxpack
