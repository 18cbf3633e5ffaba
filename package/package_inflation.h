// Turning the embedded package into the ZIP file in the working folder.
#pragma once

#include <cstdint>
#include <string>

#include "package/file_system.h"
#include "package/package_source.h"
#include "package/progress_display.h"
#include "package/sfx_header.h"

namespace sfx {

// The warnings of the presence checks that come before the inflation; the
// caller shows them with caption "Warning" and ends the process.
inline constexpr char kNoResourceMessage[] = "Fehler: Keine Ressourcendatei vorhanden.";
inline constexpr char kNoHeaderMessage[] = "Fehler: Keine Headerdaten vorhanden.";

// The presence checks in their order ("SFXDATA" first). nullptr when both
// resources are there; else the warning text. A "SFXREC" too short for a
// whole header counts as missing.
const char* MissingPackageMessage(PackageSource& resources);

// The header in "SFXREC"; errors propagate with their user-visible text.
TSfxHeader ReadPackageHeader(PackageSource& resources);

// Working folder (ending in "\") + the executable's file name with its last
// extension replaced by ".zip", or ".zip" appended when it has none.
std::u16string ZipPathFor(const std::u16string& exePath, const std::u16string& workingFolder);

// Reads the header, creates the ZIP file and inflates the package into it.
// The progress bar gets the header's Size as its maximum once, then the
// inflated byte count before each piece of compressed input.
// zipPath is set only once the data resource is open, so an error before
// that leaves it empty and the archive check reports a missing archive.
// Every error propagates with its user-visible text; the streams are
// released (inflation, ZIP file, resource) before it leaves.
void InflatePackage(PackageSource& resources, const std::u16string& exePath,
                    const std::u16string& workingFolder, FileSystem& fs,
                    ProgressDisplay& progress, std::u16string& zipPath);

// The inflation step alone: the zlib stream of `data` into `zipFile`,
// `size` bytes of it, or all of it when `size` is 0 or below. After `size`
// bytes it reads on, without writing, as far as the stream's end, so that a
// damaged checksum still fails with "data error". Returns the bytes
// written; errors propagate as above.
std::int64_t InflateInto(Stream& zipFile, Stream& data, std::int32_t size, ProgressDisplay& progress);

}  // namespace sfx
