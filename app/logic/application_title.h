// The application title: what message boxes without a title of their own,
// and the standard error box, show.
#pragma once

#include <string>
#include <string_view>

namespace sfx {

// How one UTF-16 unit is put into lower case; on Windows the platform's own
// mapping, so that every script's capitals are lowered as Windows lowers them.
using LowerCaseUnit = char16_t (*)(char16_t unit);

// The executable's file name up to its first dot, every unit after the
// first put through lowerCase: "C:\Downloads\HORALITH.App-Setup.exe" ->
// "Horalith".
std::u16string ApplicationTitle(std::u16string_view exePath, LowerCaseUnit lowerCase);

}  // namespace sfx
