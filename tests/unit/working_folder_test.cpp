/*
 * Checks two decisions about the working folder: whether the first parameter names one, and which
 * path under the temp folder is the default.
 */
#include "app/logic/working_folder.h"

#include <gtest/gtest.h>

namespace sfx {
namespace {

TEST(WorkingFolder, OnlyAFirstParameterWithoutLeadingSlashIsATargetFolder) {
    EXPECT_FALSE(IsTargetFolderParameter(u""));
    EXPECT_FALSE(IsTargetFolderParameter(u"/silent"));
    EXPECT_FALSE(IsTargetFolderParameter(u"/x"));
    EXPECT_FALSE(IsTargetFolderParameter(u"/"));
    EXPECT_TRUE(IsTargetFolderParameter(u"D:\\Setup"));
    EXPECT_TRUE(IsTargetFolderParameter(u"relative\\dir"));
    EXPECT_TRUE(IsTargetFolderParameter(u"-?"));  // resembles a switch, but is a folder
    EXPECT_TRUE(IsTargetFolderParameter(u"\\\\server\\share"));
}

TEST(WorkingFolder, DefaultFolderSitsInTheSetupFolderOfTemp) {
    const std::u16string guid = u"{0123ABCD-4567-89EF-FEDC-BA9876543210}";
    const std::u16string expected = u"C:\\Temp\\__Horalith.App-Setup\\" + guid + u"\\";
    // The temp folder may come with or without its last backslash; both must give the same path,
    // with no doubled backslash at the join.
    EXPECT_EQ(DefaultWorkingFolder(u"C:\\Temp\\", guid), expected);
    EXPECT_EQ(DefaultWorkingFolder(u"C:\\Temp", guid), expected);
}

}  // namespace
}  // namespace sfx
