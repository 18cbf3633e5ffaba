// The system's reason for a failed write in the packer's own words, so that
// the same failure reads the same on Linux and on Windows: the Windows
// build's Win32 layer says "Disk full" where its C library (and Linux) say
// "No space left on device".
#pragma once

#include <string>

namespace sfxpack {

std::string PortableReason(const std::string& systemText);

}  // namespace sfxpack
