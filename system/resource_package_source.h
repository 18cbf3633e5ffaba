// The package resources of a loaded image (by default the running stub's
// own), read in place where the loader mapped them.
#pragma once

#include <windows.h>

#include "package/package_source.h"

namespace sfx {

class ResourcePackageSource final : public PackageSource {
public:
    // module stays loaded for the life of this object and its streams.
    explicit ResourcePackageSource(HMODULE module = nullptr) : module_(module) {}

    std::optional<std::uint64_t> resourceSize(std::u16string_view name) override;
    // The stream views the mapped image; nothing is copied or freed.
    std::unique_ptr<Stream> openResource(std::u16string_view name) override;

private:
    HMODULE module_;
};

}  // namespace sfx
