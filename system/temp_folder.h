// The user's temporary folder, in which the default working folder is made.
#pragma once

#include <string>

namespace sfx {

// Long-name form (no "PROGRA~1" parts) with a trailing backslash. When the
// long form cannot be had, the short form as the system gave it; empty only
// when the system reports no temporary folder at all.
std::u16string TempFolder();

}  // namespace sfx
