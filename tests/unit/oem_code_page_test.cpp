#include <gtest/gtest.h>

#include "package/cp437.h"

namespace sfx {
namespace {

TEST(OemCodePages, DecodeGermanNamesAndKeepAscii) {
    EXPECT_EQ(DecodeCp437("Gr\x94\xE1" "e \x8E\x99\x9A.txt"), u"Größe ÄÖÜ.txt");
    EXPECT_EQ(DecodeCp437(std::string_view("a\0\x7F", 3)), std::u16string(u"a\0\x7F", 3));
}

TEST(OemCodePages, Cp437HasItsOwnSymbolsWhereOtherOemPagesHaveLetters) {
    // 0x9B: cent sign, 0xD5: box drawing, 0xFF: no-break space.
    EXPECT_EQ(DecodeCp437("\x9B\xD5\xFF"), u"\u00A2\u2552\u00A0");
    EXPECT_EQ(Cp437Decoder()("\xE1"), u"ß");
}

}  // namespace
}  // namespace sfx
