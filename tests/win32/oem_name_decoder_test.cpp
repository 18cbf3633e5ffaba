/*
 * Decodes raw name bytes and compares them with the expected UTF-16 text, through the direct
 * function and through the callable from OemNameDecoder.
 */
#include "system/oem_name_decoder.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace sfx {
namespace {

TEST(OemNameDecoder, ReadsNamesWithTheMachinesOemCodePage) {
    if (GetOEMCP() != 437) GTEST_SKIP() << "expects the default prefix's code page 437, got " << GetOEMCP();
    struct Case {
        std::string_view raw;
        std::u16string_view decoded;
    };
    // A hex escape takes every hex digit after it, so \xe1 and the e need separate literals.
    const Case cases[] = {
        {"\x81", u"ü"},
        {"docs/Gr\x94\xe1" "e \x8e" "nderung.txt", u"docs/Größe Änderung.txt"},
        {"plain/ascii.txt", u"plain/ascii.txt"},
        {"\xb3\xc4\xdb", u"│─█"},  // box drawing, where 437 and the ANSI page part
        {"", u""},
    };
    const auto decode = OemNameDecoder();
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeOemName(c.raw), c.decoded);
        EXPECT_EQ(decode(c.raw), c.decoded);
    }
}

TEST(OemNameDecoder, KeepsEmbeddedZeroBytes) {
    using namespace std::string_view_literals;
    // Lengths are explicit on both sides, as a plain literal would end at the zero.
    EXPECT_EQ(DecodeOemName("a\0b"sv), std::u16string(u"a\0b", 3));
}

}  // namespace
}  // namespace sfx
