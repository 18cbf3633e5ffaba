/*
 * Checks the registry text of a GUID: upper-case digits with leading zeros kept, where 32 digits,
 * four hyphens and two braces make 38 characters.
 */
#include "package/guid_format.h"

#include <gtest/gtest.h>

namespace sfx {
namespace {

TEST(GuidFormat, RegistryForm) {
    const Guid guid{0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
    // The first two of the eight trailing bytes form the fourth group, the other six the last.
    EXPECT_EQ(GuidToRegistryText(guid), u"{0123ABCD-4567-89EF-FEDC-BA9876543210}");
    EXPECT_EQ(GuidToRegistryText(Guid{}), u"{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(GuidToRegistryText(guid).size(), 38u);
}

}  // namespace
}  // namespace sfx
