#include "tools/sfxpack/console/command_line.h"

namespace sfxpack {

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace sfxpack
