/*
 * Checks that the status text is what follows the last slash, backslash or colon of an entry name,
 * so a name ending in a separator gives an empty text.
 */
#include "package/entry_status_text.h"

#include <gtest/gtest.h>

namespace sfx {
namespace {

TEST(EntryStatusText, ShowsTheLastComponent) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Marvix.exe", u"Marvix.exe"},
        {u"sub/deep/n.txt", u"n.txt"},
        {u"sub/deep/", u""},
        {u"odd\\name.txt", u"name.txt"},
        {u"C:x.txt", u"x.txt"},
        {u"", u""},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(EntryStatusText(name), text);
}

}  // namespace
}  // namespace sfx
