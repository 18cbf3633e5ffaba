// The application title: what message boxes without a title of their own,
// and the standard error box, show.
#pragma once

#include <string>
#include <string_view>

namespace sfx {

// The executable's file name up to its first dot, every letter after the
// first in lower case: "C:\Downloads\HORALITH.App-Setup.exe" -> "Horalith".
std::u16string ApplicationTitle(std::u16string_view exePath);

}  // namespace sfx
