/*
 * Drives ZipPathFor, MissingPackageMessage and InflatePackage with memory in place of disk and
 * resources. The fixture stores an encoded header and zlib data in a LoggingSource, InflatePackage
 * writes through FakeFileSystem, and the tests compare the stored bytes, the zip path, the
 * progress calls and the error text. Source and file system append to one shared log as their
 * streams are destroyed, so a test can check the order in which they are released. Resources have
 * to be set before the inflation runs; files, log and progress then add up within one test, as
 * gtest builds a new fixture only for the next.
 */
#include "package/package_inflation.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "inflation_fixtures.h"
#include "package/errors.h"
#include "package/memory_package_source.h"
#include "package/memory_stream.h"
#include "package/sfx_header.h"
#include "package/text.h"

namespace sfx {
namespace {

using testing::Bytes;

// Only the part after the last slash, backslash or drive colon counts, and in it only the last
// dot: Setup.de.exe keeps its ".de", while ".exe" is all extension and leaves ".zip".
TEST(ZipPathFor, ReplacesTheLastExtensionOfTheFileName) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"C:\\Program Files\\Setup.exe", u"Setup.zip"},
        {u"C:\\dl\\Setup.de.exe", u"Setup.de.zip"},
        {u"C:\\dl\\SETUP.EXE", u"SETUP.zip"},
        {u"C:\\dl\\Setup", u"Setup.zip"},          // no extension: appended
        {u"C:\\v1.2\\Setup", u"Setup.zip"},        // a dot in the folder does not count
        {u"C:\\dl\\Setup.", u"Setup.zip"},
        {u"C:\\dl\\.exe", u".zip"},
        {u"C:Setup.exe", u"Setup.zip"},            // drive-relative
        {u"C:/dl.x/Setup.exe", u"Setup.zip"},      // Windows accepts "/" too
        {u"\\\\server\\share\\Setup.exe", u"Setup.zip"},
        {u"Setup.exe", u"Setup.zip"},
        {u"C:\\dl\\Gr\u00fc\u00dfe.exe", u"Gr\u00fc\u00dfe.zip"},
    };
    // The work folder ends in a backslash, so the expected path is the folder and the name simply
    // joined.
    for (const auto& [exe, name] : cases)
        EXPECT_EQ(ZipPathFor(exe, u"C:\\Temp\\w\\"), u"C:\\Temp\\w\\" + name) << utf16ToUtf8(exe);
}

TEST(MissingPackageMessage, ChecksDataFirstThenAWholeHeader) {
    struct Case {
        // nullopt leaves the resource out, 0 adds one without bytes. The two differ: empty data
        // counts as present, an empty header does not count as a header.
        std::optional<std::size_t> header, data;
        const char* message;
    };
    // 268 bytes are enough for a header and 267 are not. When both resources are absent the data
    // message wins.
    const Case cases[] = {
        {std::nullopt, std::nullopt, kNoResourceMessage},
        {268, std::nullopt, kNoResourceMessage},
        {std::nullopt, 10, kNoHeaderMessage},
        {267, 10, kNoHeaderMessage},
        {0, 10, kNoHeaderMessage},
        {268, 0, nullptr},
        {300, 10, nullptr},
    };
    for (const auto& c : cases) {
        // A new source for each case, so that no resource of an earlier case can still be found.
        MemoryPackageSource source;
        if (c.header) source.setResource(kHeaderResourceName, Bytes(*c.header));
        if (c.data) source.setResource(kDataResourceName, Bytes(*c.data));
        // The message is a plain pointer and null means that nothing is missing; the wording is
        // checked separately below.
        EXPECT_EQ(MissingPackageMessage(source), c.message);
    }
    EXPECT_STREQ(kNoResourceMessage, "Fehler: Keine Ressourcendatei vorhanden.");
    EXPECT_STREQ(kNoHeaderMessage, "Fehler: Keine Headerdaten vorhanden.");
}

// Files live in memory; closing one is logged so the release order shows.
class FakeFileSystem : public FileSystem {
public:
    // The map owns the streams and a View only refers to one, so the written bytes can still be
    // read after InflatePackage has closed its file.
    std::map<std::u16string, std::unique_ptr<MemoryStream>> files;
    std::vector<std::string> log;
    bool failCreate = false;

    std::unique_ptr<Stream> openRead(const std::u16string& path) override {
        throw FileOpenError(utf16ToUtf8(path), "nicht da");
    }
    std::unique_ptr<OutputFile> createFile(const std::u16string& path) override {
        // Thrown before files[path] is evaluated, because operator[] would insert an entry and the
        // failed file would seem to exist.
        if (failCreate) throw FileCreateError(utf16ToUtf8(path), "Zugriff verweigert");
        auto& file = files[path];
        // Creating replaces whatever the path held, so a test may inflate to the same path
        // repeatedly. Views of the old stream must be gone by then, as their target is destroyed
        // here.
        file = std::make_unique<MemoryStream>();
        return std::make_unique<View>(*file, log, "zip closed");
    }
    bool fileExists(const std::u16string& path) override { return files.count(path) != 0; }
    bool folderExists(const std::u16string&) override { return true; }
    bool createFolder(const std::u16string&) override { return true; }
    bool deleteFile(const std::u16string& path) override { return files.erase(path) != 0; }
    void setFileTimes(const std::u16string&, const LocalTime&) override {}
    void setAttributes(const std::u16string&, std::uint32_t) override {}

    // Forwards to a stream owned elsewhere and notes when it is closed.
    class View : public OutputFile {
    public:
        View(Stream& target, std::vector<std::string>& log, std::string closing)
            : target_(target), log_(log), closing_(std::move(closing)) {}
        // Destruction alone makes the log entry, so its place in the log is the moment the owner
        // let go of the stream. The log has to outlive the View.
        ~View() override { log_.push_back(closing_); }
        std::size_t read(void* b, std::size_t n) override { return target_.read(b, n); }
        std::size_t write(const void* b, std::size_t n) override { return target_.write(b, n); }
        std::int64_t seek(std::int64_t o, SeekOrigin w) override { return target_.seek(o, w); }
        void setSize(std::int64_t s) override { target_.setSize(s); }
        bool canSetSize() const override { return true; }
        void setTimes(const LocalTime&) override {}

    private:
        Stream& target_;
        std::vector<std::string>& log_;
        std::string closing_;
    };
};

// Resources whose data stream also reports when it is closed.
class LoggingSource : public MemoryPackageSource {
public:
    explicit LoggingSource(std::vector<std::string>& log) : log_(log) {}
    std::unique_ptr<Stream> openResource(std::u16string_view name) override {
        // The View returned holds only a reference, so the real stream is kept here until the
        // source itself goes. If the base class throws, nothing is stored and no closing is
        // logged.
        opened_.push_back(MemoryPackageSource::openResource(name));
        return std::make_unique<FakeFileSystem::View>(*opened_.back(), log_, utf16ToUtf8(name) + " closed");
    }

private:
    std::vector<std::string>& log_;
    std::vector<std::unique_ptr<Stream>> opened_;
};

// Keeps the value of each call, so tests can check both how often progress was reported and what
// was reported.
struct Progress : ProgressDisplay {
    std::vector<std::int64_t> maxima, positions;
    void setMaximum(std::int64_t size) override { maxima.push_back(size); }
    void setPosition(std::int64_t inflated) override { positions.push_back(inflated); }
};

const std::u16string kExe = u"C:\\dl\\Setup.exe";
const std::u16string kFolder = u"C:\\Temp\\w\\";
const std::u16string kZip = u"C:\\Temp\\w\\Setup.zip";

class InflatePackageTest : public ::testing::Test {
protected:
    // The size goes into the header as given and need not match the data; that is how tests
    // promise too much, too little or nothing definite.
    void package(std::int32_t size, const Bytes& compressed) {
        const auto header = EncodeSfxHeader(MakeSfxHeader(size));
        source.setResource(kHeaderResourceName, Bytes(header.begin(), header.end()));
        source.setResource(kDataResourceName, compressed);
    }
    // Turns an Error into its text and a normal return into "no error". Other exceptions pass
    // through and fail the test. zipPath is a member, so it can be inspected after either outcome.
    std::string inflateError() {
        try {
            InflatePackage(source, kExe, kFolder, fs, progress, zipPath);
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    }

    FakeFileSystem fs;
    // Must stay declared after fs: it holds a reference to the log in fs, which is therefore built
    // first and destroyed last.
    LoggingSource source{fs.log};
    Progress progress;
    std::u16string zipPath;
};

TEST_F(InflatePackageTest, WritesTheArchiveNamedAfterTheExecutable) {
    // Noise hardly shrinks, so the input stays near 200000 bytes: three pieces of 65536 cover
    // 196608 and a fourth takes the rest. Text would compress into fewer pieces and change the
    // count checked below.
    const Bytes data = testing::NoiseBytes(200000);
    package(static_cast<std::int32_t>(data.size()), testing::ZlibCompress(data));
    InflatePackage(source, kExe, kFolder, fs, progress, zipPath);
    EXPECT_EQ(zipPath, kZip);
    ASSERT_TRUE(fs.fileExists(kZip));
    EXPECT_EQ(fs.files[kZip]->bytes(), data);
    EXPECT_EQ(progress.maxima, std::vector<std::int64_t>{200000});
    ASSERT_EQ(progress.positions.size(), 4u);  // about 200 KB of input in 64 KiB pieces
    EXPECT_EQ(progress.positions.front(), 0);
    EXPECT_EQ(fs.log, (std::vector<std::string>{"SFXREC closed", "zip closed", "SFXDATA closed"}));
}

TEST_F(InflatePackageTest, NonPositiveSizeInflatesEverything) {
    const Bytes data = testing::TextBytes(100000);
    // A size of zero or less means reading until the stream ends. INT32_MIN has no positive
    // counterpart in 32 bits, so code that negated the size would overflow on it.
    for (std::int32_t size : {0, -1, INT32_MIN}) {
        package(size, testing::ZlibCompress(data));
        InflatePackage(source, kExe, kFolder, fs, progress, zipPath);
        EXPECT_EQ(fs.files[kZip]->bytes(), data) << size;
        // The three rounds share one Progress, so back() picks the maximum of the current round.
        EXPECT_EQ(progress.maxima.back(), size);  // widened with its sign
    }
}

TEST_F(InflatePackageTest, ShortHeaderFailsBeforeTheZipPathIsFormed) {
    // 100 bytes fall short of the 268 a header needs. The data beside it is intact, so the error
    // can only stem from the header.
    source.setResource(kHeaderResourceName, Bytes(100));
    source.setResource(kDataResourceName, testing::ZlibCompress(testing::TextBytes(10)));
    EXPECT_EQ(inflateError(), "Stream-Lesefehler");
    EXPECT_TRUE(zipPath.empty());
    EXPECT_TRUE(fs.files.empty());
    EXPECT_TRUE(progress.maxima.empty());
}

TEST_F(InflatePackageTest, UnopenableDataLeavesZipPathEmpty) {
    const auto header = EncodeSfxHeader(MakeSfxHeader(10));
    source.setResource(kHeaderResourceName, Bytes(header.begin(), header.end()));
    // The path is still empty here because the data is opened before the path is handed out; when
    // creating the file fails, the path is already set.
    EXPECT_EQ(inflateError(), "Ressource SFXDATA nicht gefunden");
    EXPECT_TRUE(zipPath.empty());
    EXPECT_TRUE(fs.files.empty());
}

TEST_F(InflatePackageTest, CreateFailureKeepsThePathAndLeavesNoFile) {
    package(10, testing::ZlibCompress(testing::TextBytes(10)));
    fs.failCreate = true;
    EXPECT_EQ(inflateError(), "Datei \"C:\\Temp\\w\\Setup.zip\" kann nicht erstellt werden. Zugriff verweigert");
    EXPECT_EQ(zipPath, kZip);
    EXPECT_TRUE(fs.files.empty());
    // There is no "zip closed", since the create threw before a View existed. The closing of
    // SFXDATA shows that the data was already open at that point.
    EXPECT_EQ(fs.log, (std::vector<std::string>{"SFXREC closed", "SFXDATA closed"}));
}

TEST_F(InflatePackageTest, DamagedDataReleasesZipBeforeResourceAndKeepsWholeChunks) {
    const Bytes data = testing::NoiseBytes(3 * 1048576);
    Bytes compressed = testing::ZlibCompress(data);
    // Noise keeps nearly its length when compressed, so 100000 bytes from the end of the stream is
    // also about 100000 from the end of the data, well within the third MiB.
    compressed[compressed.size() - 100000] ^= 0xFF;  // inside the last chunk
    package(static_cast<std::int32_t>(data.size()), compressed);
    EXPECT_EQ(inflateError(), "data error");
    EXPECT_EQ(zipPath, kZip);
    const auto& written = fs.files[kZip]->bytes();
    // Output is written in chunks of 1 MiB, and a chunk that fails while being read adds nothing.
    // What remains is a multiple of 1048576 and an exact prefix of the data.
    EXPECT_EQ(written.size() % 1048576, 0u);
    EXPECT_EQ(written, testing::Prefix(data, written.size()));
    EXPECT_EQ(fs.log, (std::vector<std::string>{"SFXREC closed", "zip closed", "SFXDATA closed"}));
}

TEST_F(InflatePackageTest, TooLargeSizeIsAReadError) {
    const Bytes data = testing::TextBytes(5000);
    package(6000, testing::ZlibCompress(data));
    // The stream ends after 5000 of the 6000 bytes promised. A positive size is demanded in full,
    // whereas zero or less would accept the same stream.
    EXPECT_EQ(inflateError(), "Stream-Lesefehler");
    EXPECT_TRUE(fs.files[kZip]->bytes().empty());  // the single 6000-byte chunk never completed
}

// A stored zlib stream of noise whose last 64 KiB input piece holds nothing
// but the four checksum bytes, so the copy of Size bytes never sees them.
Bytes PackageWithTheTrailerAlone(Bytes& data) {
    // The target is two whole pieces and four bytes, 131076. zlib adds a header per stored block,
    // so the fitting length is searched for, upwards from 64 bytes below the two pieces; data is
    // left holding the noise that matches.
    for (std::size_t length = 2 * 65536 - 64;; ++length) {
        data = testing::NoiseBytes(length);
        Bytes compressed = testing::ZlibCompress(data, 0);
        if (compressed.size() == 2 * 65536 + 4) return compressed;
        // The stored size grows with the length, so past the target no longer input can fit. A
        // byte that opens another block adds that block's header too and can jump over the target.
        if (compressed.size() > 2 * 65536 + 4) throw std::runtime_error("no stored length fits");
    }
}

// Where the stream ends against Size. The checksum counts even when the
// copy of Size bytes has nothing left to read in the current input piece:
// then all Size bytes are written before the error. A Size short of the
// stream stays without error.
TEST_F(InflatePackageTest, ChecksTheStreamsEndAfterACopyOfSizeBytes) {
    Bytes noise;
    const Bytes trailerAlone = PackageWithTheTrailerAlone(noise);
    const auto noiseSize = static_cast<std::int64_t>(noise.size());
    const Bytes text = testing::TextBytes(300000);
    const Bytes textPackage = testing::ZlibCompress(text);
    // Works on a copy, so the package stays intact for the other cases. The last byte belongs to
    // the four-byte Adler-32 checksum that ends a zlib stream.
    auto damagedChecksum = [](Bytes bytes) {
        bytes.back() ^= 0x01;
        return bytes;
    };
    auto withoutChecksum = [](Bytes bytes) {
        bytes.resize(bytes.size() - 4);
        return bytes;
    };
    struct Case {
        const char* what;
        // A reference, so noise and text must outlive the table; compressed is a copy because
        // several cases alter it.
        const Bytes& data;
        Bytes compressed;
        std::int64_t size;
        const char* error;
        std::size_t written;
    };
    // 300000 bytes are less than one chunk of 1 MiB, so an error during that read leaves the file
    // empty. With the checksum cut off the copy completes and only the check after it runs out of
    // input. A size of 1000 stops long before the end, so the damaged checksum is not reached.
    const Case cases[] = {
        {"checksum damaged, alone in the last piece", noise, damagedChecksum(trailerAlone), noiseSize,
         "data error", noise.size()},
        {"checksum intact, alone in the last piece", noise, trailerAlone, noiseSize, "no error", noise.size()},
        // zlib reaches the checksum within the last chunk's read: that chunk is not written.
        {"checksum damaged, in the piece of the last data", text, damagedChecksum(textPackage), 300000,
         "data error", 0},
        {"checksum cut off", text, withoutChecksum(textPackage), 300000, "Stream-Lesefehler", 300000},
        {"size short of the stream", text, textPackage, 299999, "no error", 299999},
        {"size short of the stream, checksum damaged", text, damagedChecksum(textPackage), 1000, "no error", 1000},
    };
    for (const auto& c : cases) {
        package(static_cast<std::int32_t>(c.size), c.compressed);
        EXPECT_EQ(inflateError(), c.error) << c.what;
        EXPECT_EQ(fs.files[kZip]->bytes(), testing::Prefix(c.data, c.written)) << c.what;
    }
}

}  // namespace
}  // namespace sfx
