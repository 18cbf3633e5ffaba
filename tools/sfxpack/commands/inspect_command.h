// `sfxpack inspect`: what an installer carries, and whether the stub will
// unpack it: header, resources, zlib stream, archive entries, with every
// checksum verified. Returns the process exit code.
#pragma once

#include <filesystem>

namespace sfxpack {

struct InspectOptions {
    bool quiet = false;  // no progress bars
    bool json = false;   // one JSON object instead of the text
};

int RunInspect(const std::filesystem::path& installer, const InspectOptions& options);

}  // namespace sfxpack
