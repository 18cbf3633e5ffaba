// Where an entry lands: its name joined to the extraction folder. An archive
// is untrusted input, so a name that could resolve outside the folder, or
// that Windows would read as something other than a plain file name, is
// refused before anything is written for it.
#pragma once

#include <string>
#include <string_view>

namespace sfx {

enum class EntryNameVerdict {
    Accepted,
    // Absolute (drive, root, UNC, device namespace) or climbing out with "..".
    LeavesFolder,
    // Characters or device names that Windows does not take in a path.
    NotAFileName,
};

// `name` with "\" separators (the entry's "/" already replaced).
EntryNameVerdict JudgeEntryName(std::u16string_view name);

// Replaces "/" by "\", judges the result and joins it to `folder`, with a
// "\" between them unless the folder ends with one. Raises ZipError with a
// text naming the entry when the name is refused.
std::u16string EntryOutputPath(std::u16string_view folder, std::u16string_view entryName);

}  // namespace sfx
