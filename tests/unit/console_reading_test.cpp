#include "handoff/console_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/text.h"

namespace sfx {
namespace {

// The script is written in the OEM code page 437; 932 is a double-byte one
// in which the byte of "ü" (0x81) leads a character that swallows the
// following byte.
TEST(ConsoleReading, ANonAsciiFolderStandsOnlyWhereTheConsoleReadsWhatWasWritten) {
    const std::u16string ascii = u"C:\\Users\\KESTRI~1\\AppData\\Local\\Temp\\__Horalith.App-Setup\\{G}\\";
    const std::u16string umlaut = u"C:\\Users\\Kestrin Bü\\AppData\\Local\\Temp\\__Horalith.App-Setup\\{G}\\";
    const struct {
        const std::u16string& form;
        bool elevated;
        std::vector<unsigned> settings;  // the general one, then cmd.exe's own
        bool used;
    } cases[] = {
        {ascii, true, {932, 932}, true},
        {ascii, true, {65001, 0}, true},
        {umlaut, true, {0, 0}, true},
        {umlaut, true, {437, 0}, true},
        {umlaut, true, {0, 437}, true},
        {umlaut, true, {932, 0}, false},
        {umlaut, true, {0, 932}, false},
        {umlaut, true, {437, 850}, false},
        {umlaut, true, {65001, 437}, false},
        {umlaut, false, {932, 932}, true},
        {umlaut, true, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.form) + (c.elevated ? " elevated" : " plain") + " settings " +
                     testing::PrintToString(c.settings));
        EXPECT_EQ(FolderFormReadsAsWritten(c.form, c.elevated, 437, c.settings), c.used);
    }
}

}  // namespace
}  // namespace sfx
