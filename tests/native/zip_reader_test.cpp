// The ZIP reader on archives written by other tools and on hand-made broken
// or hostile ones, extracting into real folders.
#include "package/zip_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>

#include "package/errors.h"
#include "package/posix/posix_file_system.h"
#include "package/text.h"
#include "package/zip_end_record.h"
#include "zip_fixtures.h"

namespace fs = std::filesystem;

namespace sfx {
namespace {

using testing::EntryNames;
using testing::ListTree;
using testing::ReadFileBytes;
using testing::ScratchFolder;
using testing::WindowsForm;
using testing::ZipFixture;

// No trailing "\" is added, since the result names a file.
std::u16string fixturePath(const std::string& name) { return WindowsForm(ZipFixture(name)); }

// The error text an action raises, or "" when it raises none.
template <typename Action>
std::string errorOf(Action&& action) {
    // Only the package's own Error is turned into text; any other exception passes through and
    // fails the test.
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// Goes by name rather than index, so where two names match, the first entry is extracted twice and
// the second never. Tests that need one particular entry call extractEntry.
void extractAll(ZipReader& reader, const std::u16string& folder) {
    for (const auto& name : EntryNames(reader)) reader.extract(name, folder);
}

struct ToolArchive {
    const char* file;
    bool hasFolderEntries;
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a failing
// parameter instead of the struct's raw bytes.
void PrintTo(const ToolArchive& archive, std::ostream* out) { *out << archive.file; }

class ToolArchives : public ::testing::TestWithParam<ToolArchive> {};

// Comparing the whole trees first catches missing as well as surplus items; the loop then needs to
// look only at the contents of the expected files.
TEST_P(ToolArchives, ExtractToThePayloadTree) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath(GetParam().file));
    ScratchFolder out;
    extractAll(reader, out.windowsPath());

    const fs::path payload = ZipFixture("payload");
    std::set<std::string> expected = ListTree(payload);
    // Without an entry of its own a folder with no files cannot appear.
    if (!GetParam().hasFolderEntries) expected.erase("empty/");
    EXPECT_EQ(ListTree(out.path()), expected);
    for (const auto& item : expected) {
        if (item.back() == '/') continue;
        EXPECT_EQ(ReadFileBytes(out.path() / item), ReadFileBytes(payload / item)) << item;
    }
}

INSTANTIATE_TEST_SUITE_P(Zip, ToolArchives,
                         ::testing::Values(ToolArchive{"infozip-folders.zip", true},
                                           ToolArchive{"infozip-no-folders.zip", false},
                                           ToolArchive{"infozip-stored.zip", true},
                                           ToolArchive{"infozip-zip64.zip", true},
                                           ToolArchive{"7z-deflate.zip", true},
                                           ToolArchive{"bsdtar.zip", true}),
                         [](const auto& archive) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "7z-deflate.zip" becomes "7z_deflate_zip".
                             std::string name = archive.param.file;
                             for (auto& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(ZipReader, ListsNamesInDirectoryOrderAndDecodesThemByFlag) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("python-utf8.zip"));
    EXPECT_EQ(EntryNames(reader), (std::vector<std::u16string>{u"Grüße/Übung.txt", u"日本語.txt"}));

    // No UTF-8 flag: Info-ZIP's raw UTF-8 bytes read as code page 437 ...
    reader.open(fixturePath("infozip-nonascii.zip"));
    // The "ö" is stored as the bytes C3 B6, which code page 437 shows as "├" and "╢"; the "ß" is
    // C3 9F and becomes "├" and "ƒ".
    EXPECT_EQ(EntryNames(reader), std::vector<std::u16string>{u"Gr├╢├ƒe.txt"});

    // ... or as whatever the machine's decoder says; flagged names never reach it.
    ZipReader custom(fileSystem, [](std::string_view raw) { return u"<" + utf8ToUtf16(raw) + u">"; });
    custom.open(fixturePath("infozip-nonascii.zip"));
    // The angle brackets mark a name that went through the decoder, so their absence from the
    // flagged name below shows that it was bypassed.
    EXPECT_EQ(EntryNames(custom), std::vector<std::u16string>{u"<Größe.txt>"});
    custom.open(fixturePath("python-utf8.zip"));
    EXPECT_EQ(EntryNames(custom)[1], u"日本語.txt");
}

TEST(ZipReader, ValidityCheckLooksOnlyForAnEndRecordThatFits) {
    PosixFileSystem fileSystem;
    const std::pair<const char*, bool> cases[] = {
        {"python-empty.zip", true},
        {"7z-deflate.zip", true},
        {"stray-end-record.bin", true},  // passes here, fails when opened
        {"signature-at-very-end.bin", false},
        {"empty-file.zip", false},
        {"payload/readme.txt", false},
    };
    for (const auto& [file, valid] : cases) EXPECT_EQ(IsValidZipFile(fileSystem, fixturePath(file)), valid) << file;
    // A file that cannot be opened is an error of its own, not an invalid archive, so callers must
    // expect a throw besides true and false.
    EXPECT_THROW(IsValidZipFile(fileSystem, fixturePath("no-such.zip")), FileOpenError);
}

TEST(ZipReader, OpeningRefusesBrokenDirectories) {
    // The two texts show how far opening got: the signature error means bytes were read where a
    // central header should be, the read error that the reader gave up otherwise. The two
    // zip64-count cases sit on either side of a limit: a count at the bound is let through to the
    // header check, one past it is not.
    const std::pair<const char*, const char*> cases[] = {
        {"bad-central-signature.zip", "Ungültige Signatur des zentralen Zip-Headers"},
        {"stray-end-record.bin", "Ungültige Signatur des zentralen Zip-Headers"},
        {"stray-end-record-beyond.bin", "Fehler beim Lesen der Zip-Datei"},
        {"cd-offset-beyond.zip", "Fehler beim Lesen der Zip-Datei"},
        {"count-too-large.zip", "Fehler beim Lesen der Zip-Datei"},
        {"zip64-count-at-bound.zip", "Ungültige Signatur des zentralen Zip-Headers"},
        {"zip64-count-past-bound.zip", "Fehler beim Lesen der Zip-Datei"},
        {"signature-at-very-end.bin", "Fehler beim Lesen der Zip-Datei"},
        {"empty-file.zip", "Fehler beim Lesen der Zip-Datei"},
    };
    PosixFileSystem fileSystem;
    for (const auto& [file, text] : cases) {
        ZipReader reader(fileSystem, {});
        EXPECT_EQ(errorOf([&] { reader.open(fixturePath(file)); }), text) << file;
        // A failed open must not leave the reader half open.
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST(ZipReader, EmptyArchiveOpensWithNoEntries) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("python-empty.zip"));
    EXPECT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.entryCount(), 0u);
    // The name lookup fails first, so nothing is written to the folder given here.
    EXPECT_EQ(errorOf([&] { reader.extract(u"marvix.exe", u"/tmp/"); }),
              "Die angegebene Datei wurde nicht gefunden");
}

// Errors found before the entry's data: nothing at all may be written.
TEST(ZipReader, RefusesEntriesBeforeWritingAnything) {
    const std::pair<const char*, const char*> cases[] = {
        {"7z-deflate64.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: Deflate64"},
        {"7z-bzip2.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: BZIP2"},
        {"7z-lzma.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: LZMA"},
        {"7z-ppmd.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: PPMd"},
        {"7z-aes.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: AES"},
        {"method-77.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: 77"},
        {"7z-zipcrypto.zip", "Falsches Passwort oder beschädigte Datei"},
        {"bad-local-signature.zip", "Ungültige Signatur des lokalen Zip-Headers"},
        {"local-offset-beyond.zip", "Fehler beim Lesen der Zip-Datei"},
    };
    PosixFileSystem fileSystem;
    for (const auto& [file, text] : cases) {
        ZipReader reader(fileSystem, {});
        // Opening has to succeed for each of these archives: an unsupported method, a password or
        // a bad local header is reported only when the entry is extracted.
        reader.open(fixturePath(file));
        ScratchFolder out;
        EXPECT_EQ(errorOf([&] { reader.extractEntry(0, out.windowsPath()); }), text) << file;
        // The folder is new for each case, so an empty tree rules out even a zero-length target
        // file.
        EXPECT_TRUE(ListTree(out.path()).empty()) << file;
    }
}

// On a failed stat this records a test failure and returns 0 from the zeroed struct. An ASSERT is
// not possible here because the function returns a value.
std::time_t modified(const fs::path& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtime;
}

// Errors in the data: the file is there, holding what was written before,
// and keeps the time of that writing rather than the entry's.
TEST(ZipReader, DamagedDataFailsAndLeavesThePartlyWrittenFile) {
    struct Case {
        const char* file;
        const char* name;
        const char* text;
        // Bytes expected in the target file after the failure.
        std::uintmax_t sizeLeft;
    };
    const Case cases[] = {
        // 1.5 MiB stored: the first 1 MiB chunk is out before the CRC is known.
        {"crc-mismatch.zip", "big.bin", "Fehler beim Lesen der Zip-Datei", 1024 * 1024},
        {"damaged-deflate.zip", "text.txt", "data error", 0},
        {"truncated-deflate.zip", "text.txt", "Stream-Lesefehler", 0},
    };
    PosixFileSystem fileSystem;
    for (const auto& c : cases) {
        ZipReader reader(fileSystem, {});
        reader.open(fixturePath(c.file));
        ScratchFolder out;
        // The five seconds allow for file times that lag slightly behind std::time.
        const std::time_t before = std::time(nullptr) - 5;
        EXPECT_EQ(errorOf([&] { reader.extractEntry(0, out.windowsPath()); }), c.text) << c.file;
        // ASSERT rather than EXPECT, as file_size below would throw if the file were missing.
        ASSERT_TRUE(fs::is_regular_file(out.path() / c.name)) << c.file;
        EXPECT_EQ(fs::file_size(out.path() / c.name), c.sizeLeft) << c.file;
        EXPECT_GE(modified(out.path() / c.name), before) << c.file;
    }
}

TEST(ZipReader, UnicodePathFieldNamesTheFileOnlyWhenItsCrcMatches) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("unicode-path.zip"));
    // The listing shows the names from the headers even where the field gives another one. Only
    // the target file of the first entry takes the field's name, "Grüße.txt"; the second keeps its
    // header name.
    EXPECT_EQ(EntryNames(reader), (std::vector<std::u16string>{u"Größe.txt", u"Straße.txt"}));
    ScratchFolder out;
    extractAll(reader, out.windowsPath());
    EXPECT_EQ(ListTree(out.path()), (std::set<std::string>{"Grüße.txt", "Straße.txt"}));
    EXPECT_EQ(ReadFileBytes(out.path() / "Grüße.txt"), "unicode path\n");
}

TEST(ZipReader, NothingLandsOutsideTheFolder) {
    // The archive's entries after "ok.txt" are listed with their verdict.
    std::vector<std::pair<std::string, std::string>> refused;
    std::ifstream list(ZipFixture("escapes.txt"));
    // Each line is a kind, a tab and a name: the first getline stops at the tab, the second takes
    // the rest of the line. Reading past the last line fails in the first getline and ends the
    // loop.
    for (std::string kind, name; std::getline(list, kind, '\t') && std::getline(list, name);) {
        refused.emplace_back(kind, name);
    }
    // Pins the count so that a missing or shortened list cannot let the loop below pass without
    // checking anything.
    ASSERT_EQ(refused.size(), 23u);

    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("escapes.zip"));
    // One "ok.txt", the 23 listed entries and a last one with a Unicode Path field make 25, at
    // indexes 0, 1 to 23 and 24.
    ASSERT_EQ(reader.entryCount(), refused.size() + 2);
    ScratchFolder root;
    // The target lies one level below the scratch folder, so a file written through "../" would
    // land in `root`, where the final listing sees it.
    const fs::path work = root.path() / "work";
    fs::create_directory(work);
    const std::u16string folder = WindowsForm(work, true);

    reader.extractEntry(0, folder);
    for (std::size_t i = 0; i < refused.size(); ++i) {
        const auto& [kind, name] = refused[i];
        const std::string lead = kind == "leaves"
                                     ? "Unzulässiger Pfad im Zip-Archiv (außerhalb des Zielordners): "
                                     : "Ungültiger Dateiname im Zip-Archiv: ";
        // The shift by one skips "ok.txt". The message must quote the name exactly as the list has
        // it.
        EXPECT_EQ(errorOf([&] { reader.extractEntry(i + 1, folder); }), lead + name) << name;
    }
    // The Unicode Path field is judged like any name.
    EXPECT_EQ(errorOf([&] { reader.extractEntry(refused.size() + 1, folder); }),
              "Unzulässiger Pfad im Zip-Archiv (außerhalb des Zielordners): ../evil.txt");

    // Lists `root`, not `work`, to catch files beside the target folder as well as surplus ones in
    // it.
    EXPECT_EQ(ListTree(root.path()), (std::set<std::string>{"work/", "work/ok.txt"}));
}

TEST(ZipReader, NameDeeperThanTheFileSystemAllowsFailsAsACreationError) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("deep-name.zip"));
    ScratchFolder out;
    EXPECT_THROW(reader.extractEntry(0, out.windowsPath()), FileCreateError);
    // The upper folders are made before the limit is hit, and they stay after the failure.
    EXPECT_TRUE(fs::is_directory(out.path() / "a/a/a"));
}

// DOS times carry no time zone and are taken as local time. struct tm counts years from 1900 and
// months from 0, so June 2021 is 121 and 5.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime work out whether summer time applies on that date; a fixed 0 would put summer
    // dates an hour off in zones that observe it.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

TEST(ZipReader, SetsValidDosTimesAndSkipsImpossibleOnes) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("dates.zip"));
    ScratchFolder out;
    const std::time_t before = std::time(nullptr) - 5;
    extractAll(reader, out.windowsPath());
    EXPECT_EQ(modified(out.path() / "valid.txt"), localTime(2021, 6, 15, 12, 34, 56));
    EXPECT_EQ(modified(out.path() / "leap-day.txt"), localTime(2020, 2, 29, 0, 0, 0));
    // The latest time the DOS format can hold: seven bits of year reach 1980 + 127, and seconds
    // are stored in steps of two.
    EXPECT_EQ(modified(out.path() / "last.txt"), localTime(2107, 12, 31, 23, 59, 58));
    for (const char* name : {"month-0.txt", "month-13.txt", "day-0.txt", "feb-29-2021.txt", "hour-24.txt",
                             "minute-60.txt", "second-60.txt", "zero.txt"}) {
        // An impossible date does not fail the entry: the file is still written in full and keeps
        // the time of writing. Each of these files contains its own name.
        EXPECT_GE(modified(out.path() / name), before) << name;
        EXPECT_EQ(ReadFileBytes(out.path() / name), name);
    }
}

TEST(ZipReader, AppliesDosAttributesOfMsDosEntriesOnly) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("attributes.zip"));
    ScratchFolder out;
    extractAll(reader, out.windowsPath());
    // Looks at the permission bit itself instead of trying to write, so the answer does not depend
    // on the user running the tests.
    const auto writable = [&](const char* name) {
        return (fs::status(out.path() / name).permissions() & fs::perms::owner_write) != fs::perms::none;
    };
    EXPECT_FALSE(writable("ro.txt"));
    EXPECT_TRUE(writable("hidden.txt"));
    EXPECT_TRUE(writable("plain.txt"));
    EXPECT_TRUE(writable("unix-ro.txt"));  // the low byte is no DOS attribute on a Unix host
    EXPECT_TRUE(fs::is_directory(out.path() / "folderbit"));

    // A read-only file stays: its entry fails as creating it fails.
    const std::string path = (out.path() / "ro.txt").string();
    // The lookup ignores case, but the message carries the entry's own spelling, "ro.txt".
    EXPECT_EQ(errorOf([&] { reader.extract(u"RO.TXT", out.windowsPath()); }),
              "Datei \"" + path + "\" kann nicht erstellt werden. Permission denied");
    EXPECT_EQ(ReadFileBytes(out.path() / "ro.txt"), "ro\n");
}

// The real file system, with a note of every attribute call it gets.
class AttributeRecorder final : public FileSystem {
public:
    std::unique_ptr<Stream> openRead(const std::u16string& path) override { return real_.openRead(path); }
    std::unique_ptr<OutputFile> createFile(const std::u16string& path) override { return real_.createFile(path); }
    bool fileExists(const std::u16string& path) override { return real_.fileExists(path); }
    bool folderExists(const std::u16string& path) override { return real_.folderExists(path); }
    bool createFolder(const std::u16string& path) override { return real_.createFolder(path); }
    bool deleteFile(const std::u16string& path) override { return real_.deleteFile(path); }
    void setFileTimes(const std::u16string& path, const LocalTime& local) override { real_.setFileTimes(path, local); }
    void setAttributes(const std::u16string& path, std::uint32_t dosAttributes) override {
        // Noted before the call is passed on, so an attempt is recorded even if the real file
        // system throws.
        calls.emplace_back(utf16ToUtf8(path), dosAttributes);
        real_.setAttributes(path, dosAttributes);
    }

    // In call order, with paths in UTF-8 as given by the reader.
    std::vector<std::pair<std::string, std::uint32_t>> calls;

private:
    PosixFileSystem real_;
};

// Of the external attributes only read-only, hidden, system and archive
// reach the file system, once per file or folder-bit entry of an MS-DOS
// host; a folder entry and a Unix host's entry get no call at all.
TEST(ZipReader, OnlyTheFourDosBitsReachTheFileSystem) {
    AttributeRecorder fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("attribute-bits.zip"));
    ScratchFolder out;
    extractAll(reader, out.windowsPath());
    const std::string folder = utf16ToUtf8(out.windowsPath());
    // 0x27 is archive 0x20, system 0x04, hidden 0x02 and read-only 0x01 together. An entry with
    // none of them still gets a call with 0, and the folder bit 0x10 is dropped, which leaves 0x06
    // for "folder-bit".
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {folder + "all-bits.txt", 0x27},
        {folder + "none-of-ours.txt", 0x00},
        {folder + "ro-hidden-system.txt", 0x07},
        {folder + "archive.txt", 0x20},
        {folder + "high-bytes.txt", 0x01},
        {folder + "folder-bit", 0x06},
    };
    // Compares order and number too, so a repeated or additional call fails the test.
    EXPECT_EQ(fileSystem.calls, expected);
}

TEST(ZipReader, LookupIgnoresAsciiCaseAndTakesTheFirstMatch) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("case-duplicates.zip"));
    ScratchFolder out;
    reader.extract(u"SETUP.TXT", out.windowsPath());
    // The file on disk takes its spelling from the entry, not from the name asked for, and the
    // second match is not extracted.
    EXPECT_EQ(ListTree(out.path()), std::set<std::string>{"Setup.txt"});
    EXPECT_EQ(ReadFileBytes(out.path() / "Setup.txt"), "first\n");
    // The beginning of a name is not a match.
    EXPECT_EQ(errorOf([&] { reader.extract(u"Setup.tx", out.windowsPath()); }),
              "Die angegebene Datei wurde nicht gefunden");
}

TEST(ZipReader, ReplacesAnExistingLongerFile) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("python-zip64.zip"));
    ScratchFolder out;
    // The new content is 1000 lines of 19 bytes, 19000 in all. Were the old file not truncated,
    // 81000 of its "x" would remain behind it.
    testing::WriteFileBytes(out.path() / "forced.txt", std::string(100000, 'x'));
    reader.extract(u"forced.txt", out.windowsPath());
    std::string expected;
    for (int i = 0; i < 1000; ++i) expected += "zip64 local header\n";
    EXPECT_EQ(ReadFileBytes(out.path() / "forced.txt"), expected);
}

TEST(ZipReader, FolderWithoutTrailingBackslashGetsOne) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("infozip-no-folders.zip"));
    ScratchFolder out;
    std::u16string folder = out.windowsPath();
    // Strips the "\" that windowsPath adds. If the reader simply joined the two, the scratch
    // folder's name would run into "sub" and the file would land beside the folder, leaving the
    // listing empty.
    folder.pop_back();
    reader.extract(u"sub/deep/n.txt", folder);
    // The archive has no folder entries, so "sub" and "deep" are created for the sake of the file.
    EXPECT_EQ(ListTree(out.path()), (std::set<std::string>{"sub/", "sub/deep/", "sub/deep/n.txt"}));
}

TEST(ZipReader, ClosingReleasesTheArchive) {
    PosixFileSystem fileSystem;
    ZipReader reader(fileSystem, {});
    reader.open(fixturePath("case-duplicates.zip"));
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.entryCount(), 0u);
    // Closing a reader that is already closed must be accepted without an error.
    reader.close();
}

}  // namespace
}  // namespace sfx
