// Ending programs by image name, on stand-ins of ours running under the
// names they are looked for by. That the caller itself is spared shows in
// the GUI tests: a process ended with code 0 would pass here unnoticed.
#include "system/process_termination.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scratch_folder.h"
#include "stand_in.h"

namespace sfx {
namespace {

using namespace std::chrono_literals;
using test::ScratchFolder;
using ui::StandIn;

constexpr auto kEndTimeout = 20s;

std::wstring wide(const std::u16string& text) { return {text.begin(), text.end()}; }

TEST(TerminateProcessByName, EndsEveryProcessOfThatNameInAnyAsciiCase) {
    ScratchFolder one, two;
    StandIn first(wide(one / u"Fennit.exe"));
    StandIn second(wide(two / u"FENNIT.exe"));
    StandIn other(wide(one / u"Fennit2.exe"));

    EXPECT_TRUE(TerminateProcessByName(u"fennit.EXE"));
    EXPECT_TRUE(first.endedByRequest(kEndTimeout));
    EXPECT_TRUE(second.endedByRequest(kEndTimeout));
    EXPECT_TRUE(other.running());

    // Nothing of that name is left: nothing is asked, and the answer is no.
    EXPECT_FALSE(TerminateProcessByName(u"Fennit.exe"));
    EXPECT_TRUE(other.running());
}

TEST(TerminateProcessByName, OtherLettersCountByCase) {
    ScratchFolder capital, small;
    StandIn upper(wide(capital / u"\u00c4rger.exe"));
    StandIn lower(wide(small / u"\u00e4rger.exe"));

    EXPECT_TRUE(TerminateProcessByName(u"\u00c4RGER.EXE"));
    EXPECT_TRUE(upper.endedByRequest(kEndTimeout));
    EXPECT_TRUE(lower.running());
}

}  // namespace
}  // namespace sfx
