// What the status line shows while an entry is extracted: the last
// component of its name. A folder entry, whose name ends with "/", shows
// nothing.
#pragma once

#include <string>
#include <string_view>

namespace sfx {

// "/" counts as "\"; the text after the last "\" or ":".
std::u16string EntryStatusText(std::u16string_view entryName);

}  // namespace sfx
