#include "tools/sfxpack/console/utf8_console.h"

namespace sfxpack {

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;
void RestoreConsoleCodePage() {}

}  // namespace sfxpack
