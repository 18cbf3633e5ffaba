// `sfxpack pack`: the installer from the stub and a folder or an archive.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "package/sfx_header.h"
#include "tools/sfxpack/pe/version_block.h"

namespace sfxpack {

// The header's Name keeps one zero unit after the text.
inline constexpr std::size_t kMaxPackageNameUnits = sfx::kSfxHeaderNameUnits - 1;

struct PackOptions {
    std::filesystem::path stub;
    std::optional<std::filesystem::path> folder;
    std::optional<std::filesystem::path> archive;
    std::filesystem::path output;
    bool deflateEntries = false;
    bool quiet = false;
    std::u16string name = sfx::kDefaultPackageName;
    std::optional<std::int64_t> sourceDateEpoch;
    unsigned jobs = 1;  // compressing threads
    // Stamped into the stub's version block; without them it stays as built.
    std::optional<FourPartVersion> fileVersion;
    std::optional<FourPartVersion> productVersion;
};

// Writes the installer or raises sfx::Error with the reason; never leaves
// a partial output or a temporary file behind.
void RunPack(const PackOptions& options);

}  // namespace sfxpack
