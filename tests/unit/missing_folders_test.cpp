/*
 * Runs CreateMissingFolders against a file system kept in memory and checks its result, the
 * folders it made and their order. The function looks upwards for a level that exists, then
 * creates the missing ones downwards. The logs of FolderFileSystem show both directions, and the
 * second test uses them to prove that an optional KnownFolders set, filled by one call and passed
 * to the next, saves look-ups.
 */
#include "package/missing_folders.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "package/errors.h"
#include "package/text.h"

namespace sfx {
namespace {

// Folders as a set of paths; a level can be made when its parent exists
// (or it has none), like a real file system, and never when it is listed
// as refused. Every look-up and creation is logged.
class FolderFileSystem : public FileSystem {
public:
    std::set<std::u16string> folders;
    std::set<std::u16string> refused;
    std::vector<std::u16string> lookedUp, created;

    // Making folders needs no files, so opening or creating one throws and fails the test.
    std::unique_ptr<Stream> openRead(const std::u16string& path) override {
        throw FileOpenError(utf16ToUtf8(path), "nicht da");
    }
    std::unique_ptr<OutputFile> createFile(const std::u16string& path) override {
        throw FileCreateError(utf16ToUtf8(path), "nicht hier");
    }
    bool fileExists(const std::u16string&) override { return false; }
    bool folderExists(const std::u16string& path) override {
        // Logged before the answer is known, so look-ups of missing folders count too.
        lookedUp.push_back(path);
        return folders.contains(path);
    }
    bool createFolder(const std::u16string& path) override {
        const auto cut = path.find_last_of(u'\\');
        // For "C:\t\\a" the cut leaves "C:\t\", and dropping the trailing backslash gives the
        // parent "C:\t". A path without a backslash, or with only a leading one, has no parent and
        // could be created here. So the empty list for "Q:" shows that CreateMissingFolders did
        // not even create the drive.
        const std::u16string parent = cut == std::u16string::npos ? u"" : withoutTrailingBackslash(path.substr(0, cut));
        // The second form finds a drive root, which may be listed as "C:\" while the parent reads
        // "C:".
        const bool parentThere = parent.empty() || folders.contains(parent) || folders.contains(parent + u"\\");
        if (refused.contains(path) || !parentThere) return false;
        created.push_back(path);
        // Added at once, so that the next level down finds its parent.
        folders.insert(path);
        return true;
    }
    bool deleteFile(const std::u16string&) override { return false; }
    void setFileTimes(const std::u16string&, const LocalTime&) override {}
    void setAttributes(const std::u16string&, std::uint32_t) override {}
};

TEST(MissingFolders, WalkUpToWhatExistsThenCreateDownwards) {
    // exists is the wanted return value: whether the whole folder is there at the end. When it is
    // false, created may still name levels, as those made before the failure stay:
    // "C:\t\a\file\sub" leaves "C:\t\a" behind.
    struct Case {
        const char16_t* folder;
        std::set<std::u16string> refused;
        bool exists;
        std::vector<std::u16string> created;
    } cases[] = {
        {u"C:\\t\\a\\b\\", {}, true, {u"C:\\t\\a", u"C:\\t\\a\\b"}},
        {u"C:\\t", {}, true, {}},
        {u"C:\\t\\\\a\\\\\\b", {}, true, {u"C:\\t\\\\a", u"C:\\t\\\\a\\\\\\b"}},  // doubled separators
        {u"C:\\new", {}, true, {u"C:\\new"}},
        {u"Q:\\x\\y", {}, false, {}},  // a missing drive is never made
        {u"Q:", {}, false, {}},
        {u"C:", {}, true, {}},
        {u"rel\\a", {}, true, {u"rel", u"rel\\a"}},  // from the current folder
        {u"\\top\\sub", {}, true, {u"\\top", u"\\top\\sub"}},  // the current drive's root
        {u"\\\\server\\share\\x", {}, true, {u"\\\\server\\share\\x"}},
        {u"\\\\gone\\share\\x", {u"\\\\gone"}, false, {}},  // an unreachable share
        {u"C:\\t\\file\\sub\\deeper", {u"C:\\t\\file"}, false, {}},  // stops at the first failure
        {u"C:\\t\\a\\file\\sub", {u"C:\\t\\a\\file"}, false, {u"C:\\t\\a"}},
        {u"", {}, false, {}},
        {u"\\\\", {}, false, {}},
    };
    for (const auto& c : cases) {
        // A new one for each case, so folders made by one row cannot help the next.
        FolderFileSystem fs;
        fs.folders = {u"C:\\", u"C:", u"C:\\t", u"\\", u"\\\\server\\share"};
        fs.refused = c.refused;
        SCOPED_TRACE(utf16ToUtf8(c.folder));
        EXPECT_EQ(CreateMissingFolders(fs, c.folder), c.exists);
        EXPECT_EQ(fs.created, c.created);
    }
}

TEST(MissingFolders, KnownLevelsAreNotLookedUpAgain) {
    FolderFileSystem fs;
    fs.folders = {u"C:\\", u"C:\\t"};
    KnownFolders known;
    ASSERT_TRUE(CreateMissingFolders(fs, u"C:\\t\\w\\", &known));
    // Holds both the level found and the level made, without the trailing backslash, so the next
    // call matches although it spells the folder differently.
    EXPECT_EQ(known, (KnownFolders{u"C:\\t", u"C:\\t\\w"}));

    // Drops the look-ups of the first call, so that the checks below see only later ones.
    fs.lookedUp.clear();
    ASSERT_TRUE(CreateMissingFolders(fs, u"C:\\t\\w", &known));
    EXPECT_TRUE(fs.lookedUp.empty());
    ASSERT_TRUE(CreateMissingFolders(fs, u"C:\\t\\w\\sub", &known));
    // The walk up stops at the known "C:\t\w", so only the new level is looked up.
    EXPECT_EQ(fs.lookedUp, std::vector<std::u16string>{u"C:\\t\\w\\sub"});
    EXPECT_EQ(fs.created.back(), u"C:\\t\\w\\sub");
}

}  // namespace
}  // namespace sfx
