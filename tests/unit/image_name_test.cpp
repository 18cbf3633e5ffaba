/*
 * Checks how a process's file text is compared with a wanted image name, and how text is taken
 * from a fixed-size character field. A match needs either the whole text or the part after the
 * last backslash or colon to equal the wanted name.
 */
#include "system/logic/image_name.h"

#include <gtest/gtest.h>

#include <string>

#include "package/text.h"

namespace sfx {
namespace {

TEST(ImageName, MatchesByFileNameOrWholeTextIgnoringAsciiCaseOnly) {
    struct Case {
        std::u16string exeFile, imageName;
        bool matches;
    };
    // Only the first text is ever shortened, so a bare file name does not match a wanted name that
    // has a folder. Nothing is trimmed: a trailing space prevents a match, and an empty wanted
    // name matches none of these.
    const Case cases[] = {
        {u"marvix.exe", u"marvix.exe", true},
        {u"marvix.exe", u"MARVIX.EXE", true},
        {u"MaRvIx.ExE", u"mArViX.eXe", true},
        {u"C:\\Program Files\\Horalith\\Brenlok.exe", u"brenlok.exe", true},
        {u"C:Brenlok.exe", u"Brenlok.exe", true},  // ":" ends a drive part too
        {u"\\\\?\\C:\\x\\Fennit.exe", u"FENNIT.EXE", true},
        // A name with a folder part matches only the whole text.
        {u"C:\\x\\Fennit.exe", u"c:\\X\\fennit.EXE", true},
        {u"C:\\y\\Fennit.exe", u"C:\\x\\Fennit.exe", false},
        {u"Fennit.exe", u"x\\Fennit.exe", false},
        // "/" is no separator.
        {u"C:/x/Caddrel.exe", u"Caddrel.exe", false},
        {u"C:/x/Caddrel.exe", u"c:/X/caddrel.exe", true},
        // Upper-casing is ASCII-only: other letters count by case.
        {u"\u00c4rger.exe", u"\u00c4RGER.EXE", true},
        {u"\u00e4rger.exe", u"\u00c4RGER.EXE", false},
        {u"stra\u00dfe.exe", u"STRASSE.EXE", false},
        {u"Horalith.App.exe", u"Horalith.App.exe", true},
        {u"Horalith.App.exe", u"Horalith.exe", false},
        {u"Brenlok2.exe", u"Brenlok.exe", false},
        {u"Brenlok.exe ", u"Brenlok.exe", false},
        {u"Brenlok.exe", u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageNameMatches(c.exeFile, c.imageName), c.matches)
            << utf16ToUtf8(c.exeFile) << " against " << utf16ToUtf8(c.imageName);
}

TEST(ImageName, FixedFieldEndsAtItsFirstNulOrItsCapacity) {
    // What stands behind the NUL is leftover content and must not show up in the text.
    const char16_t field[6] = {u'a', u'b', u'\0', u'c', u'd', u'e'};
    EXPECT_EQ(FixedFieldText(field, 6), u"ab");
    const char16_t full[3] = {u'x', u'y', u'z'};
    // With no NUL in the array, only the capacity keeps the reading inside it.
    EXPECT_EQ(FixedFieldText(full, 3), u"xyz");
    // Starts on the NUL itself; the capacity shrinks to 4 along with the moved start.
    EXPECT_EQ(FixedFieldText(field + 2, 4), u"");
}

}  // namespace
}  // namespace sfx
