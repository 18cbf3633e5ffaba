// `sfxpack pack --json`: one JSON object on one line of stdout, on success
// and on failure alike, for a build pipeline to read instead of the log;
// and `--manifest`, the list of what was packed as a file of its own.
#pragma once

#include <exception>

#include "tools/sfxpack/commands/pack_command.h"

namespace sfxpack {

// `error` is what stopped the run, or null when it succeeded.
void PrintPackJson(const PackOptions& options, const PackReport& report, const std::exception* error);

// The installer's path, size, SHA-256 and versions with every entry packed,
// written whole to options.manifest. Raises FileError.
void WritePackManifest(const PackOptions& options, const PackReport& report);

}  // namespace sfxpack
