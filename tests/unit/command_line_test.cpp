#include "app/logic/command_line.h"

#include <gtest/gtest.h>

namespace sfx {
namespace {

using Params = std::vector<std::u16string>;

struct SplitCase {
    const char16_t* commandLine;
    Params expected;  // parameters 1..n
};

TEST(CommandLine, SplitsLikeTheRunTimeLibraryDoes) {
    const SplitCase cases[] = {
        {u"setup.exe", {}},
        {u"\"C:\\Program Files\\setup.exe\"", {}},
        {u"setup.exe /silent", {u"/silent"}},
        {u"setup.exe   /a\t/b\r\n/c", {u"/a", u"/b", u"/c"}},
        // Quotes group blanks and are dropped, wherever they stand.
        {u"setup.exe \"D:\\My Folder\" /x", {u"D:\\My Folder", u"/x"}},
        {u"setup.exe D:\\\"My Folder\"\\sub", {u"D:\\My Folder\\sub"}},
        // No escape character: a backslash before a quote is an ordinary character.
        {u"setup.exe \"C:\\My Folder\\\" next", {u"C:\\My Folder\\", u"next"}},
        // Empty quote pairs before a parameter are skipped.
        {u"setup.exe \"\" /a \"\"\"\"/b", {u"/a", u"/b"}},
        // An unclosed quote runs to the end.
        {u"setup.exe \"a b", {u"a b"}},
        {u"setup.exe /a \"", {u"/a"}},
        {u"setup.exe /? /silent", {u"/?", u"/silent"}},
        {u"setup.exe \u00dcbung", {u"\u00dcbung"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandLineParameters(c.commandLine), c.expected) << std::u16string(c.commandLine).size();
    }
}

TEST(CommandLine, ProgramTokenFollowsTheSameRules) {
    EXPECT_EQ(SplitCommandLine(u"\"\" \"C:\\a b\\s.exe\" x"), (Params{u"C:\\a b\\s.exe", u"x"}));
    EXPECT_TRUE(SplitCommandLine(u"   ").empty());
}

}  // namespace
}  // namespace sfx
