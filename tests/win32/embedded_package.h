// What make-test-package put into win32_tests.exe besides the package: the
// inflated archive's size and CRC-32, little-endian, in "EXPECTEDZIP".
#pragma once

#include <cstdint>

#include "system/resource_package_source.h"

namespace sfx::test {

struct ArchiveDigest {
    std::uint32_t size;
    std::uint32_t crc;
    bool operator==(const ArchiveDigest&) const = default;
};

inline ArchiveDigest EmbeddedArchiveDigest() {
    ResourcePackageSource source;
    std::uint8_t bytes[8];
    source.openResource(u"EXPECTEDZIP")->readExact(bytes, sizeof bytes);
    auto le32 = [&](int at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    return {le32(0), le32(4)};
}

}  // namespace sfx::test
