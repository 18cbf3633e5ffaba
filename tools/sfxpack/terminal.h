// The two things the packer asks of its console.
#pragma once

namespace sfxpack {

bool StderrIsTerminal();
// Makes a written installer executable where the file system keeps modes.
void MarkExecutable(const char* path);

}  // namespace sfxpack
