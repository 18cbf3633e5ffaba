// The ZIP writer's own guarantees, on in-memory archives: the header fields
// the stub relies on, the checks it makes while streaming, its limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "package/dos_time.h"
#include "package/memory_stream.h"
#include "package/zip_writer.h"

namespace sfx {
namespace {

// Assembles four bytes, lowest first, as ZIP stores its numbers. The top byte is widened to
// unsigned before the shift, since a value of 0x80 or more moved up 24 bits would not fit in an
// int. The caller keeps at + 3 inside the vector.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(DosTimeEncoding, PacksFieldsAndClampsToTheDosRange) {
    struct Case {
        LocalTime in;
        LocalTime out;
    } cases[] = {
        {{2024, 5, 6, 7, 8, 10}, {2024, 5, 6, 7, 8, 10}},
        {{2024, 5, 6, 7, 8, 11}, {2024, 5, 6, 7, 8, 10}},  // two-second steps, rounded down
        {{1979, 12, 31, 23, 59, 59}, {1980, 1, 1, 0, 0, 0}},
        {{1970, 1, 1, 0, 0, 0}, {1980, 1, 1, 0, 0, 0}},
        {{2108, 1, 1, 0, 0, 0}, {2107, 12, 31, 23, 59, 58}},
        {{2107, 12, 31, 23, 59, 59}, {2107, 12, 31, 23, 59, 58}},
    };
    // Each time goes through encoding and back, so the second column is what survives: an odd
    // second loses one, and a year outside 1980 to 2107 becomes the nearest end of the range.
    for (const Case& c : cases) {
        const LocalTime back = DecodeDosDateTimeFields(EncodeDosDateTime(c.in));
        // Compares raw bytes, which works only while LocalTime has no padding.
        EXPECT_EQ(std::memcmp(&back, &c.out, sizeof back), 0) << c.in.year << "-" << c.in.second;
    }
    // 2024-05-06 07:08:10 in the words Info-ZIP writes for it.
    EXPECT_EQ(EncodeDosDateTime({2024, 5, 6, 7, 8, 10}), (DosDateTime{0x58A6, 0x3905}));
}

class ZipWriterTest : public ::testing::Test {
protected:
    MemoryStream archive;
    // The factory ignores the size it is given and returns a new memory stream on every call. The
    // archive is declared above the writer because the writer is built on it and must be destroyed
    // first.
    ZipWriter writer{archive, [](std::uint64_t) { return std::make_unique<MemoryStream>(); }};
    const DosDateTime time = EncodeDosDateTime({2024, 5, 6, 7, 8, 10});

    // The source stream dies when this returns, so the writer has to be finished with it by then.
    void addFile(const std::string& name, const std::string& data, ZipMethod method) {
        ReadOnlyMemoryStream source(data.data(), data.size());
        writer.addFile(name, time, source, method);
    }
};

TEST_F(ZipWriterTest, LocalHeadersCarryCrcAndSizesAndTheCentralDirectoryMatches) {
    writer.addFolder("docs/", time);
    addFile("docs/text.txt", std::string(5000, 't'), ZipMethod::Deflated);
    addFile("docs/noise.bin", "\x01\x7f\x33", ZipMethod::Deflated);  // does not shrink: stored
    addFile("Grüße.txt", "hi", ZipMethod::Stored);
    const std::uint64_t length = writer.finish();
    const std::vector<std::uint8_t>& b = archive.bytes();
    ASSERT_EQ(length, b.size());

    // End record: one disk, no comment, offsets from the archive's start.
    const std::size_t end = b.size() - 22;
    // With an empty comment the end record is exactly 22 bytes, so its signature sits that far
    // from the end.
    ASSERT_EQ(le32(b, end), 0x06054B50u);
    EXPECT_EQ(le16(b, end + 8), 4);
    EXPECT_EQ(le16(b, end + 20), 0);
    std::size_t central = le32(b, end + 16);
    // Start plus size of the central directory lands on the end record, so nothing lies between
    // them.
    EXPECT_EQ(central + le32(b, end + 12), end);

    struct Expected {
        const char* name;
        std::uint16_t flags, method;
        // 0x10 marks a folder and 0x20 an ordinary file; flag 0x800 says the name is UTF-8,
        // expected only for the name that is not ASCII.
        std::uint32_t attributes;
    } expected[] = {{"docs/", 0, 0, 0x10}, {"docs/text.txt", 0, 8, 0x20}, {"docs/noise.bin", 0, 0, 0x20},
                    {"Grüße.txt", 0x800, 0, 0x20}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(le32(b, central), 0x02014B50u);
        EXPECT_EQ(le16(b, central + 4) >> 8, 0);  // made by MS-DOS
        EXPECT_EQ(le16(b, central + 8), e.flags);
        EXPECT_EQ(le16(b, central + 10), e.method);
        EXPECT_EQ(le32(b, central + 38), e.attributes);
        const std::size_t local = le32(b, central + 42);
        ASSERT_EQ(le32(b, local), 0x04034B50u);
        EXPECT_EQ(le16(b, local + 6), e.flags);  // no data descriptor bit
        // The central header has an extra two-byte version field in front, so the same 16 bytes
        // start at 12 there and at 10 in the local header.
        for (std::size_t field = 0; field < 16; field += 4)  // time, date, CRC, both sizes
            EXPECT_EQ(le32(b, local + 10 + field), le32(b, central + 12 + field));
        const std::size_t nameLength = le16(b, central + 28);
        EXPECT_EQ(std::string(b.begin() + central + 46, b.begin() + central + 46 + nameLength), e.name);
        // The next record follows 46 fixed bytes, the name, the extra field and the comment. The
        // table must therefore list entries in the order they were added.
        central += 46 + nameLength + le16(b, central + 30) + le16(b, central + 32);
    }
}

// Yields different bytes on every pass, like a file rewritten while packing.
// Larger than the writer's buffer: a file that fits is read only once.
class ChangingSource : public Stream {
public:
    static constexpr std::size_t kSize = (1 << 20) + 100;
    std::size_t read(void* buffer, std::size_t count) override {
        if (position_ >= kSize || count == 0) return 0;
        const std::size_t n = std::min<std::size_t>(count, kSize - position_);
        std::memset(buffer, 'a' + passes_, n);
        position_ += n;
        return n;
    }
    std::size_t write(const void*, std::size_t) override { return 0; }
    // Only a seek from the beginning moves the position and starts a new pass, which changes the
    // letter read returns. Any other origin just reports the position.
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override {
        if (origin == SeekOrigin::Begin) {
            position_ = static_cast<std::size_t>(offset);
            ++passes_;
        }
        return static_cast<std::int64_t>(position_);
    }

private:
    std::size_t position_ = 0;
    int passes_ = 0;
};

TEST_F(ZipWriterTest, FileThatChangesBetweenThePassesFailsTheArchive) {
    ChangingSource source;
    try {
        writer.addFile("moving.txt", time, source, ZipMethod::Stored);
        // FAIL records the failure and returns rather than throwing, so the handler below sees
        // only the writer's own error.
        FAIL() << "no error";
    } catch (const ZipEntryChangedError& e) {  // the type the packer tells the user by
        EXPECT_STREQ(e.what(), "\"moving.txt\" changed while it was being packed");
    }
}

TEST_F(ZipWriterTest, RefusesTheEntryThatWouldNeedZip64) {
    for (std::size_t i = 0; i < zip::kMaxEntryCount; ++i) writer.addFolder("f" + std::to_string(i) + "/", time);
    EXPECT_THROW(writer.addFolder("one-too-many/", time), ZipLimitError);
    // The refused entry leaves the archive usable: it still finishes, and its total stays at
    // 65534, one below the 0xFFFF that signals ZIP64.
    writer.finish();
    EXPECT_EQ(le16(archive.bytes(), archive.bytes().size() - 22 + 10), 65534);
}

}  // namespace
}  // namespace sfx
