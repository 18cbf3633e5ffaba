// The system folder, from which the stub takes the system's own programs
// and libraries. It runs elevated, often from a downloads folder: a bare
// name would be looked for there first.
#pragma once

#include <string>

namespace sfx {

// With a trailing backslash; empty when the system does not say.
std::u16string SystemFolder();

}  // namespace sfx
