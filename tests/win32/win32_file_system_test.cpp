/*
 * Exercises the Win32 file system class on real files, comparing what it returns and throws with
 * what the Win32 API itself reports. The fixture is built anew for each test, so no test relies on
 * files left by another. Contents go through two small helpers, while times and attributes are set
 * through the class but read back with raw API calls, so a mistake in the class cannot cancel
 * itself out. A created file is shared with nobody, which is why streams are closed by scope
 * before their path is opened again.
 */
#include "system/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "package/errors.h"
#include "package/text.h"
#include "scratch_folder.h"
#include "system/system_error_text.h"

namespace sfx {
namespace {

using test::ScratchFolder;

// Rewinds first because the stream usually stands at its end after a write, and leaves it at the
// end again. The buffer is sized before the read, so an empty stream gives an empty string.
std::string readAll(Stream& stream) {
    stream.seek(0, SeekOrigin::Begin);
    std::string text(static_cast<std::size_t>(stream.size()), '\0');
    stream.readExact(text.data(), text.size());
    return text;
}

// The stream is a temporary that dies at the end of the statement. That closes the file, so the
// caller can open the path again at once.
void writeFile(FileSystem& fs, const std::u16string& path, const std::string& text) {
    fs.createFile(path)->writeExact(text.data(), text.size());
}

class Win32FileSystemTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    Win32FileSystem fs;
};

TEST_F(Win32FileSystemTest, CreateFileTruncatesAnExistingFile) {
    const auto path = scratch / u"data.bin";
    writeFile(fs, path, "a longer first content");
    {
        auto file = fs.createFile(path);
        // Checked before any write: the old 22 bytes must go when the file is created. Otherwise
        // the 6 bytes of "second" would only cover the front and leave the old tail behind.
        EXPECT_EQ(file->size(), 0);
        file->writeExact("second", 6);
        EXPECT_EQ(readAll(*file), "second");  // read access on the same handle
    }
    EXPECT_EQ(readAll(*fs.openRead(path)), "second");
}

TEST_F(Win32FileSystemTest, CreatedFileIsSharedWithNobody) {
    const auto path = scratch / u"locked.bin";
    {
        auto file = fs.createFile(path);
        EXPECT_THROW(fs.createFile(path), FileCreateError);
        EXPECT_THROW(fs.openRead(path), FileOpenError);
    }
    // Readers share with readers, never with a writer.
    auto reader = fs.openRead(path);
    // This second reader is gone at the end of the statement, so the create below is refused on
    // account of the first one alone.
    EXPECT_NO_THROW(fs.openRead(path));
    EXPECT_THROW(fs.createFile(path), FileCreateError);
}

TEST_F(Win32FileSystemTest, CreationErrorsCarryPathAndSystemText) {
    CreateDirectoryW(ScratchFolder::wide(scratch / u"folder"), nullptr);
    // The attributes go on after the writing, since creating over a file that already carries one
    // of them is what the cases below expect to fail.
    for (const auto& [name, bits] : {std::pair{u"readonly.txt", kAttrReadOnly}, std::pair{u"hidden.txt", kAttrHidden},
                                     std::pair{u"system.txt", kAttrSystem}}) {
        writeFile(fs, scratch / name, "keep");
        fs.setAttributes(scratch / name, bits);
    }

    // A path that cannot be created and the system error whose text must end the message.
    struct Case {
        std::u16string path;
        DWORD code;
    };
    const Case cases[] = {
        {scratch / u"readonly.txt", ERROR_ACCESS_DENIED},
        {scratch / u"hidden.txt", ERROR_ACCESS_DENIED},
        {scratch / u"system.txt", ERROR_ACCESS_DENIED},
        {scratch / u"missing\\file.txt", ERROR_PATH_NOT_FOUND},
        {scratch / u"folder", ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        const std::string path = utf16ToUtf8(c.path);
        SCOPED_TRACE(path);
        try {
            fs.createFile(c.path);
            ADD_FAILURE() << "created";
        } catch (const FileCreateError& error) {
            // With an empty system text the comparison below would also accept a message that
            // gives no reason.
            ASSERT_FALSE(SystemErrorText(c.code).empty());
            EXPECT_EQ(std::string(error.what()),
                      "Datei \"" + path + "\" kann nicht erstellt werden. " + SystemErrorText(c.code));
        }
    }
    // A refused create must not have emptied the file on its way to failing.
    for (const auto* name : {u"readonly.txt", u"hidden.txt", u"system.txt"})
        EXPECT_EQ(readAll(*fs.openRead(scratch / name)), "keep") << utf16ToUtf8(name);
}

TEST_F(Win32FileSystemTest, OpenReadOfMissingFileNamesIt) {
    const auto path = scratch / u"absent.zip";
    try {
        fs.openRead(path);
        ADD_FAILURE() << "opened";
    } catch (const FileOpenError& error) {
        EXPECT_NE(std::string(error.what()).find(utf16ToUtf8(path)), std::string::npos);
        EXPECT_NE(std::string(error.what()).find(SystemErrorText(ERROR_FILE_NOT_FOUND)), std::string::npos);
    }
}

TEST_F(Win32FileSystemTest, SetSizeGrowsAndCutsAndKeepsThePosition) {
    auto file = fs.createFile(scratch / u"sized.bin");
    file->writeExact("0123456789", 10);
    ASSERT_TRUE(file->canSetSize());

    file->setSize(3 * 1024 * 1024);
    EXPECT_EQ(file->position(), 10);
    EXPECT_EQ(file->size(), 3 * 1024 * 1024);

    // The cut puts the end at 4, before the position of 10, so the contents can only be read after
    // the rewind in readAll.
    file->setSize(4);
    EXPECT_EQ(file->size(), 4);
    EXPECT_EQ(readAll(*file), "0123");
}

TEST_F(Win32FileSystemTest, SeekReportsPositionsAndRefusesNegativeOnes) {
    auto file = fs.createFile(scratch / u"seek.bin");
    file->writeExact("abcdef", 6);
    // Of six bytes, two back from the end is 4 and one further is 5. The read there takes the last
    // byte, and the next one returns 0 instead of throwing.
    EXPECT_EQ(file->seek(-2, SeekOrigin::End), 4);
    EXPECT_EQ(file->seek(1, SeekOrigin::Current), 5);
    char c = 0;
    EXPECT_EQ(file->read(&c, 1), 1u);
    EXPECT_EQ(c, 'f');
    EXPECT_EQ(file->read(&c, 1), 0u);  // the end
    EXPECT_THROW(file->seek(-1, SeekOrigin::Begin), Error);
}

TEST_F(Win32FileSystemTest, WriteThroughReadOnlyHandleRaisesWriteErrorWithSystemText) {
    writeFile(fs, scratch / u"r.bin", "x");
    auto reader = fs.openRead(scratch / u"r.bin");
    try {
        reader->write("y", 1);
        ADD_FAILURE() << "written";
    } catch (const StreamWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "Stream-Schreibfehler: " + SystemErrorText(ERROR_ACCESS_DENIED));
    }
}

// Converts the stored UTC time with the zone's rules for that date, not with today's offset, so
// summer and winter stamps both come back as they were given.
SYSTEMTIME localTimesOf(const std::u16string& path, bool creation) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    EXPECT_TRUE(GetFileAttributesExW(ScratchFolder::wide(path), GetFileExInfoStandard, &data));
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    FileTimeToSystemTime(creation ? &data.ftCreationTime : &data.ftLastWriteTime, &utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    return local;
}

TEST_F(Win32FileSystemTest, FileTimesAreSetFromLocalTimeOnFilesAndFolders) {
    writeFile(fs, scratch / u"stamped.txt", "t");
    CreateDirectoryW(ScratchFolder::wide(scratch / u"stamped"), nullptr);
    // Summer and winter dates: the suite runs in a zone with summer time.
    const LocalTime times[] = {{1980, 1, 1, 0, 0, 0}, {2026, 7, 14, 23, 59, 58}, {2107, 12, 31, 12, 30, 2}};
    const auto byPath = [&](const std::u16string& path, const LocalTime& t) { fs.setFileTimes(path, t); };
    // A file stamped while still open from its writing: the close after
    // the writes must leave the times as set.
    const auto whileWriting = [&](const std::u16string& path, const LocalTime& t) {
        const auto file = fs.createFile(path);
        file->writeExact("written", 7);
        // The handle closes when the lambda returns, so the loop below reads the times as they
        // stand after the close.
        file->setTimes(t);
    };
    const std::pair<const char16_t*, std::function<void(const std::u16string&, const LocalTime&)>> ways[] = {
        {u"stamped.txt", byPath}, {u"stamped", byPath}, {u"written.txt", whileWriting}};
    for (const auto& [name, stamp] : ways) {
        for (const auto& t : times) {
            const auto path = scratch / name;
            stamp(path, t);
            for (bool creation : {true, false}) {
                const SYSTEMTIME got = localTimesOf(path, creation);
                const std::array<int, 6> read{got.wYear, got.wMonth, got.wDay, got.wHour, got.wMinute, got.wSecond};
                const std::array<int, 6> wanted{t.year, t.month, t.day, t.hour, t.minute, t.second};
                EXPECT_EQ(read, wanted) << utf16ToUtf8(name) << (creation ? " creation" : " last write");
            }
        }
    }
    EXPECT_THROW(fs.setFileTimes(scratch / u"absent.txt", times[0]), Error);
}

TEST_F(Win32FileSystemTest, AttributesAreTheDosBitsOrNormal) {
    const auto path = scratch / u"attributes.txt";
    writeFile(fs, path, "a");
    // Wine reports every file as ready for archiving, so the archive bit is
    // only checked where it is asked for.
    constexpr DWORD kMask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE;
    // The DOS bits passed in and the Win32 attributes wanted. An expected 0 means a normal file,
    // as FILE_ATTRIBUTE_NORMAL is not in the mask.
    struct Case {
        std::uint32_t dos;
        DWORD expected;
    };
    const Case cases[] = {
        {kAttrReadOnly | kAttrArchive, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
        {kAttrHidden | kAttrSystem, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {kAttrArchive, FILE_ATTRIBUTE_ARCHIVE},
        {0, 0},
        {kAttrFolder | 0x40 | 0x80 | 0x100, 0},  // bits the extraction does not apply
    };
    for (const auto& c : cases) {
        // The cases share one file, so each call must replace the earlier bits: read-only from the
        // first case has to be gone when the second expects just hidden and system.
        fs.setAttributes(path, c.dos);
        const DWORD got = GetFileAttributesW(ScratchFolder::wide(path));
        EXPECT_EQ(got & kMask, c.expected & kMask) << "dos bits " << c.dos;
        if (c.expected & FILE_ATTRIBUTE_ARCHIVE) {
            EXPECT_NE(got & FILE_ATTRIBUTE_ARCHIVE, 0u) << "dos bits " << c.dos;
        }
    }
    EXPECT_THROW(fs.setAttributes(scratch / u"absent.txt", kAttrArchive), Error);
}

TEST_F(Win32FileSystemTest, ExistenceTellsFilesFromFolders) {
    writeFile(fs, scratch / u"file.txt", "f");
    ASSERT_TRUE(fs.createFolder(scratch / u"sub"));
    EXPECT_TRUE(fs.createFolder(scratch / u"sub\\"));  // already there counts as done
    // Only one level is made at a time, so a missing parent is a failure, reported by the return
    // value and not by an exception.
    EXPECT_FALSE(fs.createFolder(scratch / u"no\\such\\parent"));
    EXPECT_FALSE(fs.createFolder(scratch / u"file.txt"));

    EXPECT_TRUE(fs.fileExists(scratch / u"file.txt"));
    EXPECT_FALSE(fs.folderExists(scratch / u"file.txt"));
    EXPECT_FALSE(fs.fileExists(scratch / u"sub"));
    EXPECT_TRUE(fs.folderExists(scratch / u"sub"));
    EXPECT_FALSE(fs.fileExists(scratch / u"absent"));
    EXPECT_FALSE(fs.folderExists(scratch / u"absent"));
    EXPECT_FALSE(fs.fileExists(u""));

    EXPECT_TRUE(fs.deleteFile(scratch / u"file.txt"));
    EXPECT_FALSE(fs.fileExists(scratch / u"file.txt"));
    // False for a file already gone, so true means that this call removed it.
    EXPECT_FALSE(fs.deleteFile(scratch / u"file.txt"));
}

TEST(SystemErrorText, IsTheSystemsTextWithoutTrailingBreaksOrFullStop) {
    // The wording depends on the system's language, so only its form is checked.
    for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_SHARING_VIOLATION}) {
        const std::string text = SystemErrorText(code);
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_NE(text.back(), '.');
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    }
    EXPECT_NE(SystemErrorText(ERROR_FILE_NOT_FOUND), SystemErrorText(ERROR_ACCESS_DENIED));
    // A code the system has no message for gives an empty text.
    EXPECT_EQ(SystemErrorText(0x2FFFFFFF), "");
}

// The suite runs with TZ=Europe/Berlin (see tests/CMakeLists.txt): one hour
// ahead of UTC in winter, two in summer, whatever the date of the run.
TEST_F(Win32FileSystemTest, FileTimesTakeTheOffsetOfTheirOwnDate) {
    const auto path = scratch / u"offset.txt";
    writeFile(fs, path, "t");
    // Noon local time in both cases: 12 - 2 = 10 UTC in July, 12 - 1 = 11 in January. Using one
    // offset for both dates would fail one of them, whatever the day of the run.
    const struct {
        LocalTime local;
        WORD utcHour;
    } cases[] = {{{2026, 7, 14, 12, 0, 0}, 10}, {{2026, 1, 14, 12, 0, 0}, 11}};
    for (const auto& c : cases) {
        fs.setFileTimes(path, c.local);
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExW(ScratchFolder::wide(path), GetFileExInfoStandard, &data));
        SYSTEMTIME utc{};
        FileTimeToSystemTime(&data.ftLastWriteTime, &utc);
        EXPECT_EQ(utc.wHour, c.utcHour) << "month " << c.local.month;
    }
}

}  // namespace
}  // namespace sfx
