#include "system/logic/local_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "package/text.h"

namespace sfx {
namespace {

// C: a local disk; S: a subst drive onto a folder of C: (the system reports
// the type of the drive below it); M: a mapped network drive; E: a USB
// stick; R: an optical drive; every other letter has no drive.
unsigned driveType(std::u16string_view root) {
    if (root.size() != 3) return 1;
    switch (root[0] | 0x20) {
        case u'c':
        case u's': return 3;
        case u'm': return 4;
        case u'e': return 2;
        case u'r': return 5;
        default: return 1;
    }
}

TEST(LocalFolder, OnlyAFolderOnALocalFixedDrivePasses) {
    const struct {
        std::u16string path;
        bool local;
    } cases[] = {
        {u"C:\\Users\\kestrin\\AppData\\Local\\Temp\\", true},
        {u"c:\\t\\", true},
        {u"S:\\Temp\\", true},
        {u"\\\\?\\C:\\Users\\kestrin\\Temp", true},  // a final path
        {u"\\\\host\\share\\Temp\\", false},
        {u"\\\\?\\UNC\\host\\share\\Temp", false},
        {u"\\\\?\\unc\\host\\share", false},
        {u"\\\\.\\C:\\Temp\\", false},
        {u"\\\\?\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\Temp", false},
        {u"M:\\Temp\\", false},
        {u"E:\\Temp\\", false},
        {u"R:\\", false},
        {u"X:\\Temp\\", false},
        {u"C:Temp\\", false},
        {u"Temp\\", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.path));
        EXPECT_EQ(IsOnLocalFixedDrive(c.path, driveType), c.local);
    }
}

TEST(LocalFolder, DosFormDropsTheLongPrefixOnly) {
    EXPECT_EQ(DosPathForm(u"\\\\?\\C:\\real1\\x"), u"C:\\real1\\x");
    EXPECT_EQ(DosPathForm(u"\\\\?\\UNC\\host\\share\\x"), u"\\\\host\\share\\x");
    EXPECT_EQ(DosPathForm(u"\\\\?\\Volume{1}\\x"), u"\\\\?\\Volume{1}\\x");
    EXPECT_EQ(DosPathForm(u"C:\\x"), u"C:\\x");
    EXPECT_EQ(DosPathForm(u"\\\\?\\"), u"\\\\?\\");
}

}  // namespace
}  // namespace sfx
