/*
 * Checks how the name of a ZIP entry becomes a path under the target folder, or is refused.
 * FindEntryNameFault tells what is wrong and in which part, JudgeEntryName gives the verdict, and
 * EntryOutputPath turns slashes into backslashes, joins folder and name, and throws a ZipError for
 * a bad name. The first two get their names with backslashes here, the form they have after that
 * replacement.
 */
#include "package/zip_output_name.h"

#include <gtest/gtest.h>

#include "package/errors.h"

namespace sfx {
namespace {

// Dots and blanks at the end of a component do not hide a step upwards, while "..a" is a plain
// name. Device names count in upper or lower case, below a folder and with an extension: "sub\NUL"
// and "con.txt" are refused. A port takes one digit, so "COM10" passes. One letter before a colon
// is a drive even with no backslash after it; "ab:c" and "1:x" are merely bad file names.
TEST(EntryOutputName, JudgesEveryFormOfEscapeAndBadName) {
    using V = EntryNameVerdict;
    const std::pair<std::u16string, V> cases[] = {
        {u"marvix.exe", V::Accepted},
        {u"sub\\deep\\f.txt", V::Accepted},
        {u"sub\\", V::Accepted},
        {u"", V::Accepted},
        {u".\\a.txt", V::Accepted},
        {u"a\\\\b", V::Accepted},
        {u"...txt", V::Accepted},
        {u"file.", V::Accepted},
        {u"..a", V::Accepted},
        {u"Größe\\日本語.txt", V::Accepted},
        {u"console.txt", V::Accepted},
        {u"COM10", V::Accepted},
        {u"..", V::LeavesFolder},
        {u"..\\x", V::LeavesFolder},
        {u"a\\..\\b", V::LeavesFolder},
        {u"a\\..", V::LeavesFolder},
        {u"a\\...\\b", V::LeavesFolder},  // trailing dots go, leaving ".."
        {u"a\\.. \\b", V::LeavesFolder},
        {u"\\x", V::LeavesFolder},
        {u"\\\\server\\share\\x", V::LeavesFolder},
        {u"\\\\?\\C:\\x", V::LeavesFolder},
        {u"\\\\.\\PhysicalDrive0", V::LeavesFolder},
        {u"C:\\x", V::LeavesFolder},
        {u"c:x", V::LeavesFolder},
        {u"ab:c", V::NotAFileName},
        {u"a:b", V::LeavesFolder},  // drive A:, relative
        {u"1:x", V::NotAFileName},
        {u"a<b", V::NotAFileName},
        {u"a>b", V::NotAFileName},
        {u"a\"b", V::NotAFileName},
        {u"a|b", V::NotAFileName},
        {u"a?b", V::NotAFileName},
        {u"a*b", V::NotAFileName},
        {u"a\tb", V::NotAFileName},
        {std::u16string(u"a\0b", 3), V::NotAFileName},
        {u"sub\\NUL", V::NotAFileName},
        {u"con.txt", V::NotAFileName},
        {u"Aux .log", V::NotAFileName},
        {u"lpt1\\x", V::NotAFileName},
        {u"CONOUT$", V::NotAFileName},
        // Windows reads the superscript digits one to three as port numbers.
        {u"COM\u00B9", V::NotAFileName},
        {u"sub\\lpt\u00B2.txt", V::NotAFileName},
        {u"LPT\u00B3 .log", V::NotAFileName},
        {u"COM\u2074", V::Accepted},
        {u"COM\u00B9\u00B9", V::Accepted},
    };
    for (const auto& [name, verdict] : cases) {
        EXPECT_EQ(JudgeEntryName(name), verdict) << std::string(name.begin(), name.end());
    }
}

// The part of the name each fault names, so that a refusal can say which
// drive, component or character it is; leaving the folder counts first.
TEST(EntryOutputName, FindsTheFaultAndThePartItLiesIn) {
    using F = EntryNameFault;
    struct Case {
        std::u16string_view name;
        F fault;
        std::u16string_view part;
        std::u16string_view device;
    };
    // Order matters where a name has two faults: "nul.txt\..\y" is reported for "..", not for the
    // device before it, and "aux\a?b" for the device, not for "?". For a device, `part` is the
    // component as written, "Nul .txt", while `device` drops the blank and the extension but keeps
    // the case, "Nul".
    const Case cases[] = {
        {u"ok\\name.txt", F::None, u"", u""},
        {u"\\abs", F::Root, u"\\", u""},
        {u"a:b", F::Drive, u"a:", u""},
        {u"x\\... \\y", F::DotsComponent, u"... ", u""},
        {u"nul.txt\\..\\y", F::DotsComponent, u"..", u""},
        {u"sub\\Nul .txt", F::DeviceName, u"Nul .txt", u"Nul"},
        {u"COM\u00B3.log", F::DeviceName, u"COM\u00B3.log", u"COM\u00B3"},
        {u"aux\\a?b", F::DeviceName, u"aux", u"aux"},
        {u"ab:c", F::Character, u":", u""},
        {u"tab\there", F::Character, u"\t", u""},
    };
    for (const Case& c : cases) {
        const EntryNameFinding found = FindEntryNameFault(c.name);
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(found.fault, c.fault);
        EXPECT_EQ(found.part, c.part);
        EXPECT_EQ(found.device, c.device);
    }
}

TEST(EntryOutputName, JoinsWithOneBackslashAndReplacesSlashes) {
    EXPECT_EQ(EntryOutputPath(u"C:\\w\\", u"sub/deep/f.txt"), u"C:\\w\\sub\\deep\\f.txt");
    EXPECT_EQ(EntryOutputPath(u"C:\\w", u"f.txt"), u"C:\\w\\f.txt");
    EXPECT_EQ(EntryOutputPath(u"C:\\w\\", u"sub/"), u"C:\\w\\sub\\");
    // With no folder the name stays relative; a backslash in front would make it start at the
    // drive's root.
    EXPECT_EQ(EntryOutputPath(u"", u"f.txt"), u"f.txt");
}

TEST(EntryOutputName, RefusalNamesTheEntry) {
    const auto message = [](std::u16string_view name) {
        try {
            EntryOutputPath(u"C:\\w\\", name);
        } catch (const ZipError& e) {
            return std::string(e.what());
        }
        // An accepted name gives an empty text, which matches none of the expected messages, so a
        // missing refusal fails the test.
        return std::string();
    };
    // The message shows the name as it was passed in, with its slashes, not the converted form.
    EXPECT_EQ(message(u"../x"), "Unzulässiger Pfad im Zip-Archiv (außerhalb des Zielordners): ../x");
    EXPECT_EQ(message(u"/etc/passwd"), "Unzulässiger Pfad im Zip-Archiv (außerhalb des Zielordners): /etc/passwd");
    EXPECT_EQ(message(u"a/b:c"), "Ungültiger Dateiname im Zip-Archiv: a/b:c");
}

}  // namespace
}  // namespace sfx
