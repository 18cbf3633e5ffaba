/*
 * Exercises PosixFileSystem on real files, each test that touches the disk working in a scratch
 * folder of its own. Paths go in as UTF-16 in Windows form, from windowsPath(), while the results
 * are mostly set up and checked with the standard library on path(), the same folder in native
 * form, so a wrong mapping shows up instead of cancelling itself out. The tests also fix how
 * failures are told: opening, creating and setting times throw, whereas createFolder and
 * deleteFile return false.
 */
#include "package/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "package/errors.h"
#include "zip_fixtures.h"

namespace fs = std::filesystem;

namespace sfx {
namespace {

using testing::ReadFileBytes;
using testing::ScratchFolder;

TEST(PosixFileSystem, MapsWindowsPathsToNativeOnes) {
    // Both separators are accepted: backslashes become slashes and slashes stay. Letters outside
    // ASCII must arrive as UTF-8.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"\\tmp\\x\\a.txt", "/tmp/x/a.txt"},
        {u"/tmp/x/a.txt", "/tmp/x/a.txt"},
        {u"rel\\Größe.txt", "rel/Größe.txt"},
        {u"", ""},
    };
    for (const auto& [windows, native] : cases) EXPECT_EQ(PosixPath(windows), native);
}

TEST(PosixFileSystem, CreatesReplacesAndReadsFiles) {
    PosixFileSystem fileSystem;
    ScratchFolder dir;
    const std::u16string path = dir.windowsPath() + u"f.bin";
    // The old content is 24 bytes long, so if createFile did not cut the file to nothing first,
    // the size checked below would be 24 and not 3.
    testing::WriteFileBytes(dir.path() / "f.bin", "an older and longer text");
    {
        // The block ends the writer's life before the file is opened again, so the read below
        // meets a finished file.
        auto out = fileSystem.createFile(path);
        out->writeExact("abc", 3);
        EXPECT_EQ(out->position(), 3);
    }
    EXPECT_TRUE(fileSystem.fileExists(path));
    EXPECT_FALSE(fileSystem.folderExists(path));
    auto in = fileSystem.openRead(path);
    char buffer[8] = {};
    // Eight bytes are asked for and three are there: the end of the file shows as a short count,
    // not as an exception.
    EXPECT_EQ(in->read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(in->size(), 3);
    EXPECT_THROW(in->writeExact("x", 1), StreamWriteError);
}

TEST(PosixFileSystem, ReportsFailuresWithTheSystemText) {
    PosixFileSystem fileSystem;
    ScratchFolder dir;
    const std::string missing = (dir.path() / "missing.zip").string();
    // A try block and not EXPECT_THROW, because the message is compared too. It must name the
    // native path, not the Windows one that was passed in, and end with the system's own error
    // text.
    try {
        fileSystem.openRead(dir.windowsPath() + u"missing.zip");
        FAIL();
    } catch (const FileOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Datei \"" + missing + "\" kann nicht geöffnet werden. No such file or directory");
    }
    // POSIX lets a folder be opened for reading, so a plain open would succeed here; the refusal
    // has to come from a check of its own.
    EXPECT_THROW(fileSystem.openRead(dir.windowsPath()), FileOpenError);  // a folder
    try {
        // Two parent folders are missing. createFile must not make them, and the message shows the
        // backslashes already turned into slashes.
        fileSystem.createFile(dir.windowsPath() + u"no\\such\\f.txt");
        FAIL();
    } catch (const FileCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Datei \"" + (dir.path() / "no/such/f.txt").string() +
                                             "\" kann nicht erstellt werden. No such file or directory");
    }
}

TEST(PosixFileSystem, FoldersAreCreatedOneLevelAtATime) {
    PosixFileSystem fileSystem;
    ScratchFolder dir;
    EXPECT_TRUE(fileSystem.createFolder(dir.windowsPath() + u"a"));
    EXPECT_TRUE(fileSystem.createFolder(dir.windowsPath() + u"a"));  // already there
    // Fails because `x` does not exist: the parent is not created along the way.
    EXPECT_FALSE(fileSystem.createFolder(dir.windowsPath() + u"x\\y"));
    testing::WriteFileBytes(dir.path() / "file", "");
    // A name that is taken counts as success only if a folder holds it. Here an ordinary file
    // does, so the result is false.
    EXPECT_FALSE(fileSystem.createFolder(dir.windowsPath() + u"file"));
    EXPECT_TRUE(fileSystem.folderExists(dir.windowsPath() + u"a"));
    EXPECT_FALSE(fileSystem.fileExists(dir.windowsPath() + u"a"));
    EXPECT_TRUE(fileSystem.deleteFile(dir.windowsPath() + u"file"));
    EXPECT_FALSE(fileSystem.deleteFile(dir.windowsPath() + u"file"));
}

TEST(PosixFileSystem, ReadOnlyAttributeProtectsTheFile) {
    PosixFileSystem fileSystem;
    ScratchFolder dir;
    const std::u16string path = dir.windowsPath() + u"ro.txt";
    testing::WriteFileBytes(dir.path() / "ro.txt", "keep");
    fileSystem.setAttributes(path, kAttrHidden | kAttrArchive);
    // The hidden and archive bits must not stop the file from being written; only the read-only
    // bit does, as the next step shows.
    EXPECT_NO_THROW(fileSystem.createFile(path));
    fileSystem.setAttributes(path, kAttrReadOnly | kAttrArchive);
    // Masks out the three write bits, for owner, group and others. None may be left, whatever the
    // read bits are.
    EXPECT_EQ(fs::status(dir.path() / "ro.txt").permissions() &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    // The kernel lets root write to a file without write bits, so when the tests run as root this
    // holds only if createFile looks at the mode itself.
    EXPECT_THROW(fileSystem.createFile(path), FileCreateError);
    // Folders keep their permissions: read-only means nothing for them on Windows either.
    fileSystem.setAttributes(dir.windowsPath(), kAttrReadOnly | kAttrFolder);
    EXPECT_NE(fs::status(dir.path()).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST(PosixFileSystem, SetsTheModificationTimeFromLocalTime) {
    PosixFileSystem fileSystem;
    ScratchFolder dir;
    testing::WriteFileBytes(dir.path() / "t.txt", "");
    // The time carries no zone and is taken as local, which is why the expected value below comes
    // from mktime and not from a fixed number of seconds.
    fileSystem.setFileTimes(dir.windowsPath() + u"t.txt", LocalTime{1999, 12, 31, 23, 59, 58});
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so 1999 becomes 99 and December 11.
    tm.tm_year = 99, tm.tm_mon = 11, tm.tm_mday = 31, tm.tm_hour = 23, tm.tm_min = 59, tm.tm_sec = 58;
    // With -1 mktime works out itself whether daylight saving time applied on that date; the 0
    // left by the initialiser would claim that it did not.
    tm.tm_isdst = -1;
    struct stat st{};
    ASSERT_EQ(::stat((dir.path() / "t.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, std::mktime(&tm));
    EXPECT_THROW(fileSystem.setFileTimes(dir.windowsPath() + u"gone.txt", LocalTime{2000, 1, 1, 0, 0, 0}), Error);
}

}  // namespace
}  // namespace sfx
