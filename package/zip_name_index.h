// Looks entries up by name without regard to the case of ASCII letters;
// of several entries that match, the first in central-directory order
// wins. One index per entry, sorted by name, stands in for a second,
// upper-cased copy of every name: an archive of many thousand entries then
// costs a few bytes per entry here instead of a string and a hash node.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "package/zip_entry.h"

namespace sfx {

class ZipNameIndex {
public:
    // `entries` must stay unchanged while the index is used with it.
    void build(const std::vector<ZipEntry>& entries);
    std::optional<std::size_t> find(const std::vector<ZipEntry>& entries, std::u16string_view name) const;
    void clear();

private:
    std::vector<std::uint32_t> order_;
};

}  // namespace sfx
