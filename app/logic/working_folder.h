// Where the package is unpacked: the rules that pick the working folder from
// the first parameter, and the names used in and beside it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sfx {

inline constexpr char16_t kSetupFolderName[] = u"__Horalith.App-Setup";
inline constexpr char16_t kSideArchiveName[] = u"dodururuvurov-zezuvovevov_team.zip";
inline constexpr char16_t kSilentSwitch[] = u"/silent";
inline constexpr char16_t kHelpSwitch[] = u"/?";

// A first parameter that is not empty and does not begin with "/" names the
// target folder; it is used as given, relative or absolute, existing or not.
bool IsTargetFolderParameter(std::u16string_view firstParameter);

struct Guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::array<std::uint8_t, 8> data4;
};

// The 38-character registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::u16string GuidToRegistryText(const Guid& guid);

// temp + "__Horalith.App-Setup\" + guid text + "\".
std::u16string DefaultWorkingFolder(std::u16string_view tempFolder, std::u16string_view guidText);

}  // namespace sfx
