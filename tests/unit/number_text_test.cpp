/*
 * Checks GroupedDecimal on values around its comma positions, from zero, which still yields one
 * digit, up to the 20-digit maximum of an unsigned 64-bit number.
 */
#include "package/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace sfx {
namespace {

TEST(NumberText, GroupsDigitsInThreesFromTheRight) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {65534, "65,534"},
        {100000, "100,000"},
        {2147483648u, "2,147,483,648"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(GroupedDecimal(value), text) << value;
}

}  // namespace
}  // namespace sfx
