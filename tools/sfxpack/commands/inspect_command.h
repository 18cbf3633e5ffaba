// `sfxpack inspect`: what an installer carries, and whether the stub will
// unpack it: header, resources, zlib stream, archive entries, with every
// checksum verified. Returns the process exit code.
#pragma once

#include <filesystem>

namespace sfxpack {

int RunInspect(const std::filesystem::path& installer, bool quiet);

}  // namespace sfxpack
