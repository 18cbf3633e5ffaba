// Where the package is unpacked: the rules that pick the working folder from
// the first parameter, and the names used in and beside it.
#pragma once

#include <string>
#include <string_view>

namespace sfx {

inline constexpr char16_t kSetupFolderName[] = u"__Horalith.App-Setup";
inline constexpr char16_t kSideArchiveName[] = u"dodururuvurov-zezuvovevov_team.zip";
inline constexpr char16_t kHelpSwitch[] = u"/?";

// A first parameter that is not empty and does not begin with "/" names the
// target folder; it is used as given, relative or absolute, existing or not.
bool IsTargetFolderParameter(std::u16string_view firstParameter);

// temp + "__Horalith.App-Setup\" + guid text + "\".
std::u16string DefaultWorkingFolder(std::u16string_view tempFolder, std::u16string_view guidText);

}  // namespace sfx
