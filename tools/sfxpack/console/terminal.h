// What the packer asks of its console.
#pragma once

#include <cstdio>

namespace sfxpack {

bool StderrIsTerminal();
// Makes a written installer executable where the file system keeps modes,
// as far as the umask lets it (0777 & ~umask, as a linker does).
void MarkExecutable(std::FILE* file);
// A standard descriptor the caller closed is held by a placeholder that
// refuses writes, so that no file the run opens takes its number (and the
// report's lines) and a write to it fails as a write.
void HoldClosedStandardDescriptors();

}  // namespace sfxpack
