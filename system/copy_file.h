// Copying the side archive into the working folder.
#pragma once

#include <string>

namespace sfx {

// Replaces a file of that name at the destination. False when the copy failed.
bool CopyFileReplacing(const std::u16string& source, const std::u16string& destination);

}  // namespace sfx
