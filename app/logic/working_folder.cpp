/*
 * Tells a target folder from a switch by its first character, and builds the default folder from
 * temp folder and GUID text.
 */
#include "app/logic/working_folder.h"

#include "package/text.h"

namespace sfx {

bool IsTargetFolderParameter(std::u16string_view firstParameter) {
    return !firstParameter.empty() && firstParameter.front() != u'/';
}

std::u16string DefaultWorkingFolder(std::u16string_view tempFolder, std::u16string_view guidText) {
    return withTrailingBackslash(withTrailingBackslash(tempFolder) + kSetupFolderName + u"\\" + std::u16string(guidText));
}

}  // namespace sfx
