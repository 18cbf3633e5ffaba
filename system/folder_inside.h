// A new folder made and opened in one step inside a folder that is held
// open, named relative to that handle: no path is looked up again between
// making it and holding it, so the folder held is the folder made.
#pragma once

#include <windows.h>

#include <string_view>

#include "system/unique_handle.h"

namespace sfx {

// Creates `name` (one level, no separator) inside `parent` with `security`
// (null: inherited), opened with `access`, shared for reading and writing
// but not for deletion or renaming. Fails, setting the last error, when
// the name exists already, whatever it is.
UniqueHandle CreateFolderInside(HANDLE parent, std::u16string_view name, PSECURITY_DESCRIPTOR security,
                                ACCESS_MASK access);

}  // namespace sfx
