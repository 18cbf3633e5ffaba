/*
 * Keeps named resources as byte vectors in a map and opens read-only streams straight onto them.
 * Names can be looked up as string views without building a string, since the map's comparator is
 * transparent.
 */
#include "package/memory_package_source.h"

#include "package/errors.h"
#include "package/memory_stream.h"
#include "package/text.h"

namespace sfx {

void MemoryPackageSource::setResource(std::u16string name, std::vector<std::uint8_t> bytes) {
    // Setting an existing name again replaces its bytes, which invalidates streams already open on
    // them; streams on other names are unaffected.
    resources_[std::move(name)] = std::move(bytes);
}

std::optional<std::uint64_t> MemoryPackageSource::resourceSize(std::u16string_view name) {
    const auto it = resources_.find(name);
    if (it == resources_.end()) return std::nullopt;
    return it->second.size();
}

std::unique_ptr<Stream> MemoryPackageSource::openResource(std::u16string_view name) {
    const auto it = resources_.find(name);
    if (it == resources_.end()) throw Error("Ressource " + utf16ToUtf8(name) + " nicht gefunden");
    return std::make_unique<ReadOnlyMemoryStream>(it->second.data(), it->second.size());
}

}  // namespace sfx
