// Checks an existing ZIP archive against the package rules before it goes
// into an installer, and lists what it holds for `inspect`: the end record,
// every central and local header, the names the stub will list and write,
// and optionally every entry's data against its CRC-32. Reads through
// 1 MiB buffers, whatever the archive's size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package/dos_time_encoding.h"
#include "package/name_decoder.h"
#include "package/stream.h"

namespace sfxpack {

struct CheckedEntry {
    std::string name;  // the listed name as UTF-8 (decoded from OEM without bit 11)
    std::optional<std::string> unicodePath;  // from a matching 0x7075 field in the local header
    std::uint16_t versionMadeBy = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    sfx::DosDateTime time;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localOffset = 0;
};

struct ZipCheckResult {
    std::uint64_t archiveSize = 0;
    std::vector<CheckedEntry> entries;
    // Each a sentence naming the entry or record at fault; empty when the
    // archive is a valid package archive.
    std::vector<std::string> problems;
};

struct ZipCheckOptions {
    bool verifyData = true;
    sfx::NameDecoder oemDecoder;  // for names without the UTF-8 flag
    std::function<void(std::uint64_t)> progress;  // compressed bytes verified
};

ZipCheckResult CheckZipArchive(sfx::Stream& archive, const ZipCheckOptions& options);

}  // namespace sfxpack
