// `sfxpack pack`: the installer from the stub and a folder or an archive.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "package/sfx_header.h"
#include "tools/sfxpack/commands/json_schema.h"
#include "tools/sfxpack/packing/compression_engine.h"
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
    CompressionEngine engine = DefaultEngine();
    // Stamped into the stub's version block; without them it stays as built.
    std::optional<FourPartVersion> fileVersion;
    std::optional<FourPartVersion> productVersion;
    // Checks everything pack would check, the same way, and writes nothing.
    bool dryRun = false;
    // Warnings (no inner setup, an empty payload) refuse the payload.
    bool strict = false;
    // Globs (see EntryGlob) of payload entries to leave out.
    std::vector<std::string> excludes;
    // Reports the written installer's SHA-256.
    bool digest = false;
    // The list of what was packed, with the installer's SHA-256, as JSON.
    std::optional<std::filesystem::path> manifest;
    // The files and folders the installer was made from, as a build tool's
    // depfile ("OUT: IN..."), so that a changed or added file rebuilds it.
    std::optional<std::filesystem::path> depfile;
};

// What one --exclude pattern left out.
struct ExcludeCount {
    std::string pattern;  // as given
    std::size_t leftOut = 0;
};

// What a run found and made, filled in as it goes, so that a failed run
// still tells what it got to.
struct PackReport {
    std::size_t entries = 0;  // files and folders in the package
    std::size_t leftOut = 0;  // by --exclude; a folder counts once
    std::uint64_t payloadBytes = 0;  // the files' bytes as packed
    std::optional<std::uint64_t> installerBytes;
    std::optional<std::string> sha256;  // lower-case hex
    std::optional<FourPartVersion> fileVersion;  // as the installer carries them
    std::optional<FourPartVersion> productVersion;
    std::vector<std::string> warnings;
    std::vector<ExcludeCount> excludes;  // per pattern, in the order given
    std::vector<ListedEntry> packed;     // in archive order, once written
};

// Writes the installer or raises sfx::Error with the reason; never leaves
// a partial output or a temporary file behind.
void RunPack(const PackOptions& options, PackReport& report);

}  // namespace sfxpack
