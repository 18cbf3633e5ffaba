/*
 * Finds archive entries by name through a sorted list of their indexes. build sorts the indexes
 * and find does a binary search over them; both use compareIgnoringAsciiCase, and the search works
 * only while they agree on that order. The names stay in the caller's vector, so find must get the
 * same entries as build.
 */
#include "package/zip_name_index.h"

#include <algorithm>
#include <limits>

#include "package/errors.h"
#include "package/zip_central_directory.h"

namespace sfx {

namespace {

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c; }

// The order of the upper-cased names, without building them.
int compareIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = upper(a[i]);
        const char16_t y = upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name is a prefix of the other, the shorter sorts first.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

void ZipNameIndex::build(const std::vector<ZipEntry>& entries) {
    // The central directory's size bounds the count long before this.
    if (entries.size() > std::numeric_limits<std::uint32_t>::max()) throw ZipError(kZipReadErrorText);
    std::vector<std::uint32_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // Stable, so equal names stay in directory order and the first is found.
    std::stable_sort(order.begin(), order.end(), [&entries](std::uint32_t a, std::uint32_t b) {
        // For "b.txt", "A.txt", "B.TXT" the order becomes 1, 0, 2, and looking up "B.txt" gives 0.
        return compareIgnoringAsciiCase(entries[a].name, entries[b].name) < 0;
    });
    order_ = std::move(order);
}

std::optional<std::size_t> ZipNameIndex::find(const std::vector<ZipEntry>& entries,
                                              std::u16string_view name) const {
    const auto at = std::lower_bound(order_.begin(), order_.end(), name,
                                     [&entries](std::uint32_t index, std::u16string_view wanted) {
                                         return compareIgnoringAsciiCase(entries[index].name, wanted) < 0;
                                     });
    // lower_bound gives the first name not less than the wanted one, which may be a different name
    // or the end.
    if (at == order_.end() || compareIgnoringAsciiCase(entries[*at].name, name) != 0) return std::nullopt;
    return *at;
}

void ZipNameIndex::clear() {
    order_.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    order_.shrink_to_fit();
}

}  // namespace sfx
