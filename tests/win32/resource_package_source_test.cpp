#include "system/resource_package_source.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "package/errors.h"
#include "package/package_inflation.h"
#include "package/sfx_header.h"
#include "package/text.h"
#include "scratch_folder.h"
#include "system/win32_file_system.h"

// win32_tests.exe carries a real package (see make-test-package): SFXREC,
// SFXDATA, and EXPECTEDZIP with the inflated archive's size and CRC-32.
namespace sfx {
namespace {

using test::ScratchFolder;

struct Expected {
    std::uint32_t size;
    std::uint32_t crc;
};

Expected expectedArchive(ResourcePackageSource& source) {
    auto stream = source.openResource(u"EXPECTEDZIP");
    std::uint8_t bytes[8];
    stream->readExact(bytes, sizeof bytes);
    auto le32 = [&](int at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    return {le32(0), le32(4)};
}

Expected fileSizeAndCrc(FileSystem& fs, const std::u16string& path) {
    auto file = fs.openRead(path);
    std::vector<unsigned char> buffer(1 << 16);
    std::uint32_t size = 0;
    uLong crc = crc32(0, nullptr, 0);
    while (const std::size_t got = file->read(buffer.data(), buffer.size())) {
        crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
        size += static_cast<std::uint32_t>(got);
    }
    return {size, static_cast<std::uint32_t>(crc)};
}

struct RecordingProgress : InflationProgress {
    std::int64_t maximum = -1;
    std::vector<std::int64_t> positions;
    void setMaximum(std::int64_t size) override { maximum = size; }
    void setPosition(std::int64_t inflated) override { positions.push_back(inflated); }
};

TEST(ResourcePackageSource, FindsTheImagesOwnResourcesByName) {
    EXPECT_TRUE(HasPackageResource(L"SFXDATA"));
    EXPECT_TRUE(HasPackageResource(L"SFXREC"));
    EXPECT_TRUE(HasPackageResource(L"sfxrec"));  // resource names ignore case
    EXPECT_FALSE(HasPackageResource(L"SFXNONE"));

    ResourcePackageSource source;
    EXPECT_EQ(source.resourceSize(u"SFXREC"), std::optional<std::uint64_t>(kSfxHeaderLength));
    EXPECT_EQ(source.resourceSize(u"SFXNONE"), std::nullopt);
    // A view that is not zero-terminated names only its own characters.
    EXPECT_EQ(source.resourceSize(std::u16string_view(u"SFXRECORD", 6)), source.resourceSize(u"SFXREC"));
    EXPECT_EQ(MissingPackageMessage(source), nullptr);
    EXPECT_THROW(source.openResource(u"SFXNONE"), Error);
}

TEST(ResourcePackageSource, StreamViewsTheMappedBytesInPlace) {
    ResourcePackageSource source;
    auto stream = source.openResource(u"SFXREC");
    EXPECT_EQ(stream->size(), static_cast<std::int64_t>(kSfxHeaderLength));

    std::uint8_t bytes[kSfxHeaderLength];
    stream->readExact(bytes, sizeof bytes);
    std::uint8_t more;
    EXPECT_EQ(stream->read(&more, 1), 0u);  // never past the resource
    EXPECT_THROW(stream->write(bytes, 1), StreamWriteError);

    const HRSRC info = FindResourceW(nullptr, L"SFXREC", RT_RCDATA);
    EXPECT_EQ(std::memcmp(bytes, LockResource(LoadResource(nullptr, info)), sizeof bytes), 0);

    const auto header = DecodeSfxHeader(bytes, sizeof bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(static_cast<std::uint32_t>(header->Size), expectedArchive(source).size);
    EXPECT_EQ(SfxHeaderName(*header), u"horalith");
}

TEST(ResourcePackageSource, InflatesTheEmbeddedPackageIntoAFileReplacingAnOldOne) {
    ScratchFolder scratch;
    Win32FileSystem fs;
    ResourcePackageSource source;
    const Expected expected = expectedArchive(source);
    ASSERT_GT(expected.size, 1u << 20) << "the package should need more than one copy chunk";

    const std::string stale(expected.size + 12345, 'x');
    fs.createFile(scratch / u"Setup.de.zip")->writeExact(stale.data(), stale.size());

    RecordingProgress progress;
    std::u16string zipPath;
    InflatePackage(source, u"C:\\Downloads\\Setup.de.exe", scratch.path(), fs, progress, zipPath);

    EXPECT_EQ(zipPath, scratch / u"Setup.de.zip");
    const Expected written = fileSizeAndCrc(fs, zipPath);
    EXPECT_EQ(written.size, expected.size);
    EXPECT_EQ(written.crc, expected.crc);
    EXPECT_EQ(progress.maximum, expected.size);
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.front(), 0);
}

TEST(ResourcePackageSource, InflationIntoAMissingFolderFailsWithTheCreationError) {
    ScratchFolder scratch;
    Win32FileSystem fs;
    ResourcePackageSource source;
    RecordingProgress progress;
    std::u16string zipPath;
    const std::u16string folder = scratch / u"not-there\\";
    try {
        InflatePackage(source, u"C:\\Setup.exe", folder, fs, progress, zipPath);
        ADD_FAILURE() << "inflated";
    } catch (const FileCreateError& error) {
        EXPECT_NE(std::string(error.what()).find("Datei \"" + utf16ToUtf8(folder) + "Setup.zip\" kann nicht erstellt werden. "),
                  std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(fs.fileExists(folder + u"Setup.zip"));
}

}  // namespace
}  // namespace sfx
