/*
 * Checks look-ups of ZIP entries by name: build prepares an index over a list of entries, and find
 * returns the position of the first one whose name matches, ignoring the case of ASCII letters.
 * find gets the entries again, so the tests pass it the list that build saw.
 */
#include "package/zip_name_index.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace sfx {
namespace {

std::vector<ZipEntry> EntriesNamed(std::initializer_list<std::u16string> names) {
    std::vector<ZipEntry> entries;
    for (const auto& n : names) entries.push_back(ZipEntry{.name = n});
    return entries;
}

// "_" sorts between "Z" and "a" in raw code units, so an index ordered by
// the raw names would miss upper-cased look-ups around it.
TEST(ZipNameIndex, FindsTheFirstEntryOfANameIgnoringAsciiCaseOnly) {
    const auto entries = EntriesNamed({u"b.txt", u"A_x", u"aZ", u"a_X", u"\u00e4.txt", u"\u00c4.txt", u"a",
                                       u"Setup/", u"A", u"setup/Marvix.exe", u"SETUP/marvix.EXE"});
    ZipNameIndex index;
    index.build(entries);
    // "a" is at 6 and "A" at 8, so looking up "A" gives 6, the earlier one, not the one spelled
    // the same.
    const struct {
        std::u16string name;
        std::optional<std::size_t> found;
    } cases[] = {
        {u"B.TXT", 0},       {u"a_x", 1},  {u"A_X", 1},         {u"AZ", 2},
        {u"\u00e4.txt", 4},  {u"\u00c4.TXT", 5},                {u"A", 6},   {u"setup/", 7},
        {u"SETUP/MARVIX.EXE", 9},          {u"a_", std::nullopt}, {u"", std::nullopt},
        {u"setup", std::nullopt},          {u"c", std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(index.find(entries, cases[i].name), cases[i].found) << "case " << i;
    }

    // The entries still hold "a", so the empty result shows that find relies on the index.
    index.clear();
    EXPECT_EQ(index.find(entries, u"A"), std::nullopt);
}

TEST(ZipNameIndex, ManyEqualNamesKeepDirectoryOrder) {
    std::vector<ZipEntry> entries;
    // Odd i give "X"; even i give "x" and i % 3 times "y", so 0 is "x", 2 is "xyy" and 4 is "xy".
    // With just a few entries, a sort that does not keep equal names in order could pass by luck.
    for (int i = 0; i < 5000; ++i) entries.push_back(ZipEntry{.name = i % 2 ? u"X" : u"x" + std::u16string(i % 3, u'y')});
    ZipNameIndex index;
    index.build(entries);
    EXPECT_EQ(index.find(entries, u"X"), 0u);
    EXPECT_EQ(index.find(entries, u"xY"), 4u);
    EXPECT_EQ(index.find(entries, u"XYY"), 2u);
}

}  // namespace
}  // namespace sfx
