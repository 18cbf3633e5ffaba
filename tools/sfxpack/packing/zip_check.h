// Judges an archive as the installer would unpack it, with the installer's
// own reader: its end record search, central directory, local headers,
// output names and decoder, every entry's data decoded and checked against
// its CRC-32 without anything written. Beyond that verdict, the packer's
// stricter rules, which `pack --zip` enforces as well. Memory stays bounded
// by the reader's buffers, whatever the archive's size.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package/file_system.h"
#include "package/name_decoder.h"
#include "package/zip_entry.h"

namespace sfxpack {

struct CheckedEntry {
    sfx::ZipEntry entry;
    std::string name;                       // the listed name, UTF-8
    std::optional<std::string> outputName;  // when a Unicode Path field names the file otherwise
};

struct ZipCheckResult {
    std::uint64_t archiveSize = 0;
    std::vector<CheckedEntry> entries;
    // What the installer would stop with, in its own words, the entry
    // named; the first is where it stops. Empty: it unpacks the archive.
    std::vector<std::string> failures;
    // What the packer refuses although the installer copes with it.
    std::vector<std::string> refusals;
};

struct ZipCheckOptions {
    sfx::NameDecoder oemDecoder;                  // for names without the UTF-8 flag
    std::function<void(std::uint64_t)> progress;  // archive bytes judged
    // Set from another thread to end the check early with ZipCheckCancelled.
    const std::atomic<bool>* cancel = nullptr;
};

struct ZipCheckCancelled {};

// The refusal of an archive at or beyond the package's size limit.
std::string ArchiveTooLargeText();

// `path` in the Windows form the package code takes. The archive is read
// through a read-ahead buffer (see ReadAheadFileSystem).
ZipCheckResult CheckZipArchive(sfx::FileSystem& fileSystem, const std::u16string& path,
                               const ZipCheckOptions& options);

}  // namespace sfxpack
