// A PackageSource over byte buffers: for tests, and for callers that have
// already pulled the resources out of an executable.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "package/package_source.h"

namespace sfx {

class MemoryPackageSource : public PackageSource {
public:
    void setResource(std::u16string name, std::vector<std::uint8_t> bytes);

    std::optional<std::uint64_t> resourceSize(std::u16string_view name) override;
    // The stream views the stored bytes: keep this object alive while it is used.
    std::unique_ptr<Stream> openResource(std::u16string_view name) override;

private:
    std::map<std::u16string, std::vector<std::uint8_t>, std::less<>> resources_;
};

}  // namespace sfx
