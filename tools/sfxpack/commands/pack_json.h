// `sfxpack pack --json`: one JSON object on stdout, on success and on
// failure alike, for a build pipeline to read instead of the log.
#pragma once

#include <exception>

#include "tools/sfxpack/commands/pack_command.h"

namespace sfxpack {

// `error` is what stopped the run, or null when it succeeded.
void PrintPackJson(const PackOptions& options, const PackReport& report, const std::exception* error);

}  // namespace sfxpack
