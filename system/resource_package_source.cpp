#include "system/resource_package_source.h"

#include <string>

#include "package/errors.h"
#include "package/memory_stream.h"
#include "package/text.h"
#include "system/wide_path.h"

namespace sfx {

namespace {

HRSRC findRcData(HMODULE module, std::u16string_view name) {
    const std::u16string terminated(name);  // the view need not end in a zero unit
    return FindResourceW(module, WidePath(terminated), RT_RCDATA);
}

}  // namespace

std::optional<std::uint64_t> ResourcePackageSource::resourceSize(std::u16string_view name) {
    const HRSRC info = findRcData(module_, name);
    if (info == nullptr) return std::nullopt;
    return SizeofResource(module_, info);
}

std::unique_ptr<Stream> ResourcePackageSource::openResource(std::u16string_view name) {
    const HRSRC info = findRcData(module_, name);
    // Resources of a loaded image need no unlocking or freeing: the data
    // lives as long as the module does.
    const HGLOBAL loaded = info != nullptr ? LoadResource(module_, info) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    const DWORD size = info != nullptr ? SizeofResource(module_, info) : 0;
    if (data == nullptr && (info == nullptr || size != 0))
        throw Error("Ressource \"" + utf16ToUtf8(name) + "\" nicht gefunden");
    return std::make_unique<ReadOnlyMemoryStream>(data, size);
}

}  // namespace sfx
