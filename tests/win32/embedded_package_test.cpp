// The portable inflation and extraction phases over the Win32 layer, on the
// real package in this executable's image: what the stub's run does between
// choosing the working folder and writing the setup script.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <vector>

#include "embedded_package.h"
#include "package/archive_extraction.h"
#include "package/errors.h"
#include "package/package_inflation.h"
#include "package/text.h"
#include "scratch_folder.h"
#include "system/oem_name_decoder.h"
#include "system/resource_package_source.h"
#include "system/win32_file_system.h"

namespace sfx {
namespace {

using test::ScratchFolder;

// Chains the CRC over blocks of up to 64 KiB, starting from zlib's initial value, until a read
// returns 0, so the file is never held in memory whole. The result compares directly with
// EmbeddedArchiveDigest().
test::ArchiveDigest digestOf(FileSystem& fs, const std::u16string& path) {
    auto file = fs.openRead(path);
    std::vector<unsigned char> buffer(1 << 16);
    test::ArchiveDigest digest{0, static_cast<std::uint32_t>(crc32(0, nullptr, 0))};
    while (const std::size_t got = file->read(buffer.data(), buffer.size())) {
        digest.crc = static_cast<std::uint32_t>(crc32(digest.crc, buffer.data(), static_cast<uInt>(got)));
        digest.size += static_cast<std::uint32_t>(got);
    }
    return digest;
}

std::string contentOf(FileSystem& fs, const std::u16string& path) {
    auto file = fs.openRead(path);
    std::string text(static_cast<std::size_t>(file->size()), '\0');
    file->readExact(text.data(), text.size());
    return text;
}

struct RecordingProgress : ProgressDisplay {
    // Stays -1 when no maximum was ever reported.
    std::int64_t maximum = -1;
    std::vector<std::int64_t> positions;
    void setMaximum(std::int64_t size) override { maximum = size; }
    void setPosition(std::int64_t inflated) override { positions.push_back(inflated); }
};

// Keeps what the extraction reports and never holds it up: pause returns at once and no messages
// are pumped. keepArchive answers false, which is why the tests expect the ZIP file to be gone
// afterwards.
struct RecordingHost : ExtractionHost {
    std::u16string folder;
    std::vector<std::u16string> messages, statuses;
    std::int64_t maximum = -1, position = -1;

    explicit RecordingHost(std::u16string workingFolder) : folder(std::move(workingFolder)) {}
    void showMessage(const std::u16string& text) override { messages.push_back(text); }
    void setMaximum(std::int64_t value) override { maximum = value; }
    void setPosition(std::int64_t value) override { position = value; }
    void setStatus(const std::u16string& text) override { statuses.push_back(text); }
    void processMessages() override {}
    void pause(int) override {}
    std::u16string workingFolder() override { return folder; }
    bool keepArchive() override { return false; }
};

class EmbeddedPackageTest : public ::testing::Test {
protected:
    // The ZIP file takes its folder from scratch and its name from the program path, with only the
    // last extension replaced: Setup.de.exe becomes Setup.de.zip. lastProgress is filled only when
    // InflatePackage returns without throwing.
    std::u16string inflate() {
        RecordingProgress progress;
        std::u16string zipPath;
        InflatePackage(source, u"C:\\Downloads\\Setup.de.exe", scratch.path(), fs, progress, zipPath);
        lastProgress = progress;
        return zipPath;
    }

    // Declared first and so destroyed last, after the file system and the package source.
    ScratchFolder scratch;
    Win32FileSystem fs;
    ResourcePackageSource source;
    RecordingProgress lastProgress;
};

TEST_F(EmbeddedPackageTest, InflatesIntoTheZipFileReplacingAnOldOne) {
    const test::ArchiveDigest expected = test::EmbeddedArchiveDigest();
    ASSERT_GT(expected.size, 1u << 20) << "the package should need more than one copy chunk";
    // 12345 bytes longer than the new archive, so a file that was overwritten but not cut off
    // would show in the digest's size.
    const std::string stale(expected.size + 12345, 'x');
    fs.createFile(scratch / u"Setup.de.zip")->writeExact(stale.data(), stale.size());

    const std::u16string zipPath = inflate();

    EXPECT_EQ(zipPath, scratch / u"Setup.de.zip");
    EXPECT_EQ(digestOf(fs, zipPath), expected);
    EXPECT_EQ(lastProgress.maximum, expected.size);
    ASSERT_FALSE(lastProgress.positions.empty());
    EXPECT_EQ(lastProgress.positions.front(), 0);
}

TEST_F(EmbeddedPackageTest, InflationIntoAMissingFolderFailsWithTheCreationError) {
    RecordingProgress progress;
    std::u16string zipPath;
    const std::u16string folder = scratch / u"not-there\\";
    try {
        InflatePackage(source, u"C:\\Setup.exe", folder, fs, progress, zipPath);
        ADD_FAILURE() << "inflated";
    } catch (const FileCreateError& error) {
        // rfind from position 0 tests for a prefix; whatever the message says after it is left
        // open.
        EXPECT_EQ(std::string(error.what()).rfind("Datei \"" + utf16ToUtf8(folder) + "Setup.zip\" kann nicht erstellt werden. ", 0),
                  0u)
            << error.what();
    }
    EXPECT_FALSE(fs.fileExists(folder + u"Setup.zip"));
}

TEST_F(EmbeddedPackageTest, ExtractsEveryEntryWithNamesTimesAndAttributes) {
    const std::u16string zipPath = inflate();
    RecordingHost host(scratch.path());
    ASSERT_TRUE(CheckArchive(fs, zipPath, host));
    UnpackArchive(fs, OemNameDecoder(), zipPath, host);

    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.maximum, 4);
    EXPECT_EQ(host.position, 4);
    // One status per entry, in archive order. The empty one belongs to the docs folder, which has
    // no file name after its last separator; files appear without their folder.
    EXPECT_EQ(host.statuses, (std::vector<std::u16string>{u"Marvix.exe", u"", u"readme.txt", u"Größe.txt"}));
    EXPECT_FALSE(fs.fileExists(zipPath));

    const std::string marvix = contentOf(fs, scratch / u"Marvix.exe");
    ASSERT_EQ(marvix.size(), 1'300'000u);
    // The pattern shifts by one every 4096 bytes: byte 0 is 0, byte 4096 is (28672 + 1) & 0xFF =
    // 1, so neighbouring blocks that were swapped or repeated would show. The cast keeps bytes
    // from 0x80 up from comparing as negative where char is signed.
    for (std::size_t i = 0; i < marvix.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(marvix[i]), (i * 7 + (i >> 12)) & 0xFF) << "at " << i;
    EXPECT_EQ(contentOf(fs, scratch / u"docs\\readme.txt"), "Horalith.App\r\n");
    EXPECT_EQ(contentOf(fs, scratch / u"docs\\Größe.txt"), "utf-8 name");

    const std::u16string readme = scratch / u"docs\\readme.txt";
    EXPECT_NE(GetFileAttributesW(ScratchFolder::wide(readme)) & FILE_ATTRIBUTE_READONLY, 0u);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(ScratchFolder::wide(readme), GetFileExInfoStandard, &data));
    SYSTEMTIME utc;
    SYSTEMTIME stamp;
    // The file time is in UTC while a ZIP entry's DOS time is local and names no zone, so the
    // stamp is turned back into local time before the comparison. Seconds are not compared.
    FileTimeToSystemTime(&data.ftLastWriteTime, &utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &stamp);
    EXPECT_EQ(std::vector<int>({stamp.wYear, stamp.wMonth, stamp.wDay, stamp.wHour, stamp.wMinute}),
              std::vector<int>({2026, 12, 21, 10, 30}));
}

TEST_F(EmbeddedPackageTest, ASecondRunStopsAtTheReadOnlyFileAndStillRemovesTheArchive) {
    RecordingHost first(scratch.path());
    UnpackArchive(fs, OemNameDecoder(), inflate(), first);

    // Inflated again because the first run removed its archive. That run also left readme.txt
    // read-only, which is what stops this one.
    const std::u16string zipPath = inflate();
    RecordingHost second(scratch.path());
    const std::u16string readme = scratch / u"docs\\readme.txt";
    try {
        UnpackArchive(fs, OemNameDecoder(), zipPath, second);
        ADD_FAILURE() << "extracted over a read-only file";
    } catch (const FileCreateError& error) {
        EXPECT_NE(std::string(error.what()).find(utf16ToUtf8(readme)), std::string::npos) << error.what();
    }
    // The status is set before the file is created, so the last one names the file that failed,
    // and Größe.txt is not reached.
    EXPECT_EQ(second.statuses.back(), u"readme.txt");
    EXPECT_EQ(contentOf(fs, readme), "Horalith.App\r\n");
    EXPECT_FALSE(fs.fileExists(zipPath));
}

}  // namespace
}  // namespace sfx
