#include "tools/sfxpack/console/portable_reason.h"

namespace sfxpack {

std::string PortableReason(const std::string& systemText) { return systemText; }

}  // namespace sfxpack
