/*
 * Pins down two text rules: how a program's path becomes a title and how four version numbers are
 * set into a printf-like format. The title function takes its lower-casing as a parameter, and
 * each table row pairs a path with the exact title wanted.
 */
#include "app/logic/application_title.h"
#include "app/logic/version_format.h"
#include "package/errors.h"

#include <gtest/gtest.h>

namespace sfx {
namespace {

// Marks every unit it is given, so that the test sees which ones went through.
char16_t MarkingLowerCase(char16_t) { return u'*'; }

TEST(ApplicationTitle, NameUpToTheFirstDotWithEveryUnitAfterTheFirstLowered) {
    // In the first row the name before the dot is HORALITH, so H stays and seven marks follow. The
    // third row has no dot, so all ten units of the name count: one kept, nine marked.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"C:\\Downloads\\HORALITH.App-Setup.exe", u"H*******"},
        {u"Z:\\tmp\\a.b.exe", u"a"},
        {u"C:\\x\\\u0141\u00d3D\u0179-SETUP", u"\u0141*********"},
        {u"C:/x:Yz", u"Y*"},  // "/" and ":" end a folder as "\" does
        {u"C:\\x\\.hidden.exe", u""},
        {u"C:\\x\\", u""},
        {u"Setup.exe", u"S****"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(ApplicationTitle(path, MarkingLowerCase), title);
}

TEST(FormatFileVersion, FormatsTheFourParts) {
    EXPECT_EQ(FormatFileVersion(u"%d.%d.%d", 26, 12, 56, 0), u"26.12.56");
    EXPECT_EQ(FormatFileVersion(u"%d.%d.%d.%d", 26, 12, 56, 7), u"26.12.56.7");
    // The text " Build ", in whatever letter case, comes out as a single dot.
    EXPECT_EQ(FormatFileVersion(u"%d.%d.%d Build %d", 26, 12, 56, 0), u"26.12.56.0");
    EXPECT_EQ(FormatFileVersion(u"%d.%d.%d bUiLd %d", 26, 12, 56, 0), u"26.12.56.0");
    // Parts the format does not ask for are left out without an error.
    EXPECT_EQ(FormatFileVersion(u"v%d (%d%%)", 1, 2, 3, 4), u"v1 (2%)");
    EXPECT_EQ(FormatFileVersion(u"%.3d|%4d|%-4d|%x", 5, 7, 8, 255), u"005|   7|8   |ff");
    EXPECT_EQ(FormatFileVersion(u"%X", 65535, 0, 0, 0), u"FFFF");
}

TEST(FormatFileVersion, PartsAboveInt16PrintUnsigned) {
    // Read as signed 16-bit numbers, 32768 would print as -32768 and 65535 as -1.
    EXPECT_EQ(FormatFileVersion(u"%d.%d.%d.%d", 32768, 65535, 40000, 1), u"32768.65535.40000.1");
}

TEST(FormatFileVersion, InvalidFormatsRaise) {
    // One conversion more than there are parts, an unsupported type, and two formats that end
    // before their conversion letter.
    for (const char16_t* format : {u"%d.%d.%d.%d.%d", u"%s", u"%", u"%-"}) {
        EXPECT_THROW(FormatFileVersion(format, 1, 2, 3, 4), Error) << std::u16string(format).size();
    }
}

}  // namespace
}  // namespace sfx
