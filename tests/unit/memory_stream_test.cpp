/*
 * Checks reading, seeking, growth and limits of the two memory streams, each test carrying one
 * stream through a sequence in which every step depends on the position left by the one before.
 */
#include "package/memory_stream.h"

#include <gtest/gtest.h>

#include <climits>

#include "package/errors.h"

namespace sfx {
namespace {

TEST(ReadOnlyMemoryStream, ReadsAndSeeksWithinTheViewOnly) {
    const char text[] = "abcdef";
    ReadOnlyMemoryStream s(text, 6);
    char buffer[8] = {};
    EXPECT_EQ(s.read(buffer, 4), 4u);
    // Four of the six bytes are gone, so a request for eight gets two.
    EXPECT_EQ(s.read(buffer, 8), 2u);
    EXPECT_EQ(s.read(buffer, 8), 0u);
    EXPECT_EQ(s.size(), 6);
    EXPECT_EQ(s.seek(-2, SeekOrigin::End), 4);
    EXPECT_THROW(s.seek(-1, SeekOrigin::Begin), Error);
    EXPECT_THROW(s.seek(INT64_MIN, SeekOrigin::Current), Error);
    EXPECT_THROW(s.write("x", 1), StreamWriteError);
    s.seek(100, SeekOrigin::Begin);  // past the end reads nothing
    EXPECT_EQ(s.read(buffer, 1), 0u);
}

TEST(MemoryStream, GrowsSetsSizeAndStopsAtItsLimit) {
    MemoryStream s;
    s.writeExact("hello", 5);
    // Seeking past the end adds nothing yet; the next write fills bytes 5 to 7 with zeros.
    s.seek(8, SeekOrigin::Begin);
    s.writeExact("!", 1);
    EXPECT_EQ(s.bytes(), (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', 0, 0, 0, '!'}));
    s.setSize(2);
    EXPECT_EQ(s.size(), 2);
    s.setLimit(4);
    s.seek(0, SeekOrigin::End);
    // Size 2 and limit 4 leave room for two bytes. A plain write reports the shortfall by its
    // count, whereas setSize raises.
    EXPECT_EQ(s.write("abcd", 4), 2u);
    EXPECT_EQ(s.write("x", 1), 0u);
    EXPECT_THROW(s.setSize(5), StreamWriteError);
}

}  // namespace
}  // namespace sfx
