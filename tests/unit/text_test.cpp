/*
 * Checks the text helpers on fixed samples: conversion between UTF-8 and UTF-16, upper-casing and
 * comparing by ASCII letters, and adding or dropping backslashes at the end of a path.
 */
#include "package/text.h"

#include <gtest/gtest.h>

namespace sfx {
namespace {

TEST(Text, Utf8RoundTripsThroughUtf16) {
    const std::string samples[] = {"", "plain", "Grüße aus Köln", "\xF0\x9F\x93\xA6 box", "日本語"};
    for (const auto& s : samples) EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(s)), s);
}

TEST(Text, InvalidUtf8BecomesReplacementCharacter) {
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(utf8ToUtf16("\xC3"), u"\uFFFD");           // cut short
    EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), u"\uFFFD");       // overlong "/"
    EXPECT_EQ(utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");   // encoded surrogate
}

TEST(Text, UpperCasingTouchesAsciiLettersOnly) {
    EXPECT_EQ(upperAscii(u"marvix.exe"), u"MARVIX.EXE");
    EXPECT_EQ(upperAscii(u"\u00e4rger"), u"\u00e4RGER");
    EXPECT_TRUE(equalsIgnoreAsciiCase(u"Marvix.EXE", u"marvix.exe"));
    EXPECT_FALSE(equalsIgnoreAsciiCase(u"\u00e4", u"\u00c4"));
    EXPECT_FALSE(equalsIgnoreAsciiCase(u"a", u"ab"));
}

TEST(Text, TrailingBackslashIsAddedOnce) {
    EXPECT_EQ(withTrailingBackslash(u"C:\\x"), u"C:\\x\\");
    EXPECT_EQ(withTrailingBackslash(u"C:\\x\\"), u"C:\\x\\");
    // Empty stays empty: a lone backslash would name the root of the current drive.
    EXPECT_EQ(withTrailingBackslash(u""), u"");
}

TEST(Text, TrailingBackslashesAreAllDropped) {
    EXPECT_EQ(withoutTrailingBackslash(u"C:\\x\\\\"), u"C:\\x");
    EXPECT_EQ(withoutTrailingBackslash(u"C:\\x"), u"C:\\x");
    EXPECT_EQ(withoutTrailingBackslash(u"\\\\"), u"");
}

}  // namespace
}  // namespace sfx
