/*
 * Cuts a fixed-size name field down to its text and compares an executable's name with an image
 * name.
 */
#include "system/logic/image_name.h"

#include <algorithm>

#include "package/text.h"

namespace sfx {

std::u16string_view FixedFieldText(const char16_t* units, std::size_t capacity) {
    return {units, static_cast<std::size_t>(std::find(units, units + capacity, u'\0') - units)};
}

bool ImageNameMatches(std::u16string_view exeFile, std::u16string_view imageName) {
    const auto separator = exeFile.find_last_of(u"\\:");
    const std::u16string_view fileName =
        separator == std::u16string_view::npos ? exeFile : exeFile.substr(separator + 1);
    // The second comparison is what lets an imageName that is itself a full path match.
    return equalsIgnoreAsciiCase(fileName, imageName) || equalsIgnoreAsciiCase(exeFile, imageName);
}

}  // namespace sfx
