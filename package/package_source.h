// Where the two package resources come from: the stub's own image on
// Windows, a PE file read by the packer, or memory in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "package/stream.h"

namespace sfx {

class PackageSource {
public:
    virtual ~PackageSource() = default;

    // Length of the named RT_RCDATA resource; nullopt when there is none.
    virtual std::optional<std::uint64_t> resourceSize(std::u16string_view name) = 0;
    // A read-only, seekable stream over the resource's bytes from their
    // start. Raises Error when the resource is missing.
    virtual std::unique_ptr<Stream> openResource(std::u16string_view name) = 0;
};

}  // namespace sfx
