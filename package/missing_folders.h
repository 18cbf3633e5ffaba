// Creating a folder together with every missing level above it. The
// extraction, the working folder and its protected parent all go through
// this one walk, so that they agree on drives, roots and doubled separators.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "package/file_system.h"

namespace sfx {

// Levels seen to exist. A caller that creates many folders under one deep
// folder keeps one, so that each level is looked up once, not per call.
using KnownFolders = std::unordered_set<std::u16string>;

// Walks up to the first level that exists, then creates downwards and stops
// at the first level that cannot be made. Trailing backslashes are allowed
// and doubled separators count as one; a relative path starts from the
// current folder, whose drive root ("\") always exists. A drive ("X:") or an
// unreachable share root is never created. True when the folder exists
// afterwards; `known` (optional) is consulted and filled in.
bool CreateMissingFolders(FileSystem& fileSystem, std::u16string_view folder, KnownFolders* known = nullptr);

}  // namespace sfx
