/*
 * Checks the values handed to Windows when a program is started: the show command for a window
 * style, the creation flags for a priority, and the command line. Both composing functions give no
 * value when the line would be too long.
 */
#include "handoff/execfile_rules.h"

#include <gtest/gtest.h>

namespace sfx {
namespace {

TEST(ExecFileRules, WindowStylesAndPriorityClassesMapToTheSystemsValues) {
    const std::pair<TWindowStyle, std::uint16_t> shows[] = {
        {TWindowStyle::wsNorm, 1},          {TWindowStyle::wsMinimize, 2},      {TWindowStyle::wsMaximize, 3},
        {TWindowStyle::wsHide, 0},          {TWindowStyle::wsMinNoActivate, 7}, {TWindowStyle::wsShowNoActivate, 8},
    };
    for (auto [style, show] : shows) EXPECT_EQ(ShowWindowCommand(style), show) << static_cast<int>(style);

    // The flags as composed: the child may be given another class than asked.
    const std::pair<TPriorityClass, std::uint32_t> flags[] = {
        {TPriorityClass::pcNormal, 0x30},
        {TPriorityClass::pcIdle, 0x50},
        {TPriorityClass::pcHigh, 0x90},
        {TPriorityClass::pcRealTime, 0x110},
    };
    // Each expected value is CREATE_NEW_CONSOLE, 0x10, plus one priority class bit: 0x20 normal,
    // 0x40 idle, 0x80 high, 0x100 real time.
    for (auto [priority, flag] : flags) EXPECT_EQ(LaunchCreationFlags(priority), flag) << static_cast<int>(priority);
}

TEST(ExecFileRules, CommandLineIsCommandSpaceParametersWithinTheSystemBound) {
    // The space after the command stays even when there are no parameters.
    EXPECT_EQ(ComposeCommandLine(u"\"C:\\a b\\x.exe\"", u""), u"\"C:\\a b\\x.exe\" ");
    EXPECT_EQ(ComposeCommandLine(u"x.exe", u"/a \"b c\""), u"x.exe /a \"b c\"");
    // Here the program gets quotes added, while the document goes in as given.
    EXPECT_EQ(ComposeAssociatedCommandLine(u"C:\\e\\p.exe", u"doc.txt", u"/x"), u"\"C:\\e\\p.exe\" doc.txt /x");
    EXPECT_EQ(ComposeAssociatedCommandLine(u"p.exe", u"doc.txt", u""), u"\"p.exe\" doc.txt ");

    // 32,766 characters fit with the terminating null; one more does not.
    const std::u16string command(100, u'c');
    // What is left after the command and one space: 32,766 - 100 - 1 = 32,665.
    const std::size_t room = kMaxCommandLineChars - command.size() - 1;
    ASSERT_TRUE(ComposeCommandLine(command, std::u16string(room, u'p')));
    EXPECT_EQ(ComposeCommandLine(command, std::u16string(room, u'p'))->size(), kMaxCommandLineChars);
    EXPECT_FALSE(ComposeCommandLine(command, std::u16string(room + 1, u'p')));
    // The quoted "p.exe" and its space take 8 characters more, so room - 8 fills the line exactly
    // and room - 7 is one too many.
    EXPECT_FALSE(ComposeAssociatedCommandLine(u"p.exe", command, std::u16string(room - 7, u'p')));
    EXPECT_TRUE(ComposeAssociatedCommandLine(u"p.exe", command, std::u16string(room - 8, u'p')));
}

}  // namespace
}  // namespace sfx
