/*
 * Cuts an entry name after its last slash, backslash or colon; a name without one comes back
 * whole.
 */
#include "package/entry_status_text.h"

namespace sfx {

std::u16string EntryStatusText(std::u16string_view entryName) {
    const std::size_t cut = entryName.find_last_of(u"/\\:");
    return std::u16string(cut == std::u16string_view::npos ? entryName : entryName.substr(cut + 1));
}

}  // namespace sfx
