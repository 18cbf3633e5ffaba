// The archive checks and the unpacking over real files, with a host that
// records what the window was asked to do.
#include "package/archive_extraction.h"

#include <gtest/gtest.h>

#include <functional>

#include "package/errors.h"
#include "package/posix/posix_file_system.h"
#include "package/text.h"
#include "package/zip_reader.h"
#include "zip_fixtures.h"

namespace fs = std::filesystem;

namespace sfx {
namespace {

using testing::EntryNames;
using testing::ListTree;
using testing::ScratchFolder;
using testing::WindowsForm;
using testing::ZipFixture;

// Writes the calls of every kind into one list, so a test can compare their order across kinds.
// Message texts are kept apart, with just "message" in the list; keep and folder are the answers a
// test sets beforehand.
class RecordingHost final : public ExtractionHost {
public:
    std::vector<std::string> calls;
    std::vector<std::u16string> messages;
    std::vector<std::string> statuses;
    bool keep = false;
    // Needs a target before workingFolder is called, since an empty std::function throws
    // std::bad_function_call.
    std::function<std::u16string()> folder;

    void showMessage(const std::u16string& text) override {
        calls.push_back("message");
        messages.push_back(text);
    }
    void setMaximum(std::int64_t v) override { calls.push_back("max " + std::to_string(v)); }
    void setPosition(std::int64_t v) override { calls.push_back("pos " + std::to_string(v)); }
    void setStatus(const std::u16string& text) override {
        statuses.push_back(utf16ToUtf8(text));
        calls.push_back("status " + statuses.back());
    }
    void processMessages() override { calls.push_back("messages"); }
    void pause(int ms) override { calls.push_back("pause " + std::to_string(ms)); }
    std::u16string workingFolder() override {
        calls.push_back("folder");
        return folder();
    }
    bool keepArchive() override {
        calls.push_back("keep?");
        return keep;
    }

    bool called(const std::string& what) const {
        return std::find(calls.begin(), calls.end(), what) != calls.end();
    }
};

// A working folder holding a copy of one fixture as the inflated archive,
// checked and unpacked as the run does it.
struct PhaseRun {
    // Declared before zip, whose initialiser asks it for the path; members are built in this
    // order.
    ScratchFolder work;
    fs::path zip;
    RecordingHost host;
    PosixFileSystem fileSystem;

    explicit PhaseRun(const std::string& fixture) : zip(work.path() / "Setup.zip") {
        // Works on a copy because a successful run deletes its archive.
        fs::copy_file(ZipFixture(fixture), zip);
        // The lambda holds this object's address, so a copied PhaseRun would still answer with the
        // folder of the original.
        host.folder = [this] { return work.windowsPath(); };
    }
    bool check() { return CheckArchive(fileSystem, WindowsForm(zip), host); }
    void unpack() { UnpackArchive(fileSystem, {}, WindowsForm(zip), host); }
    // Both steps; false when the checks stopped the run.
    bool extract() {
        if (!check()) return false;
        unpack();
        return true;
    }
    // The result of extract() is dropped, so "" means that no Error was thrown, even if the checks
    // refused the archive. Other exception types pass through to the test.
    std::string error() {
        try {
            extract();
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }
};

const std::u16string kHint =
    u"Eventuell treibt hier ein übereifriger Virenkiller sein Unwesen (bitte deaktivieren), oder die "
    u"herunter geladene Installationsdatei ist defekt.";

TEST(ArchiveExtraction, UnpacksEveryEntryWithProgressAndRemovesTheArchive) {
    PhaseRun run("case-duplicates.zip");
    EXPECT_TRUE(run.extract());
    const std::vector<std::string> perEntry = {"messages", "pause 10", "folder"};
    // The position is reset before the maximum is set, and then counts entries from 1, moving
    // before the entry is unpacked. The working folder is asked for last in each round, after the
    // messages and the pause.
    std::vector<std::string> expected = {"pos 0", "max 2", "pos 1", "status Setup.txt"};
    expected.insert(expected.end(), perEntry.begin(), perEntry.end());
    expected.insert(expected.end(), {"pos 2", "status SETUP.TXT"});
    expected.insert(expected.end(), perEntry.begin(), perEntry.end());
    expected.push_back("keep?");
    EXPECT_EQ(run.host.calls, expected);
    // The second name finds the first entry again.
    EXPECT_EQ(ListTree(run.work.path()), std::set<std::string>{"Setup.txt"});
    EXPECT_EQ(testing::ReadFileBytes(run.work.path() / "Setup.txt"), "first\n");
}

TEST(ArchiveExtraction, FolderEntriesShowAnEmptyStatus) {
    PhaseRun run("infozip-folders.zip");
    // The names are read beforehand, because extract() removes the archive.
    ZipReader listing(run.fileSystem, {});
    listing.open(WindowsForm(run.zip));
    const std::vector<std::u16string> names = EntryNames(listing);
    listing.close();

    ASSERT_TRUE(run.extract());
    // Folder entries count too: five files and four folders.
    EXPECT_TRUE(run.host.called("max 9"));
    // Each entry beside the status shown while it was unpacked: the
    // archiver's order of a folder's entries is its file system's.
    ASSERT_EQ(run.host.statuses.size(), names.size());
    // A set makes the comparison independent of the archive's order, while the shared index still
    // ties each name to its own status. The status is what follows the last slash: "sub/a.txt"
    // shows "a.txt", and "sub/" shows nothing.
    std::set<std::pair<std::string, std::string>> shown;
    for (std::size_t i = 0; i < names.size(); ++i) shown.insert({utf16ToUtf8(names[i]), run.host.statuses[i]});
    EXPECT_EQ(shown, (std::set<std::pair<std::string, std::string>>{
                         {"Marvix.exe", "Marvix.exe"},
                         {"readme.txt", "readme.txt"},
                         {"sub/", ""},
                         {"sub/a.txt", "a.txt"},
                         {"sub/deep/", ""},
                         {"sub/deep/n.txt", "n.txt"},
                         {"big/", ""},
                         {"big/r.bin", "r.bin"},
                         {"empty/", ""},
                     }));
    EXPECT_TRUE(fs::is_directory(run.work.path() / "empty"));
    EXPECT_FALSE(fs::exists(run.zip));
}

TEST(ArchiveExtraction, AnArchiveToKeepStays) {
    PhaseRun run("case-duplicates.zip");
    run.host.keep = true;
    EXPECT_TRUE(run.extract());
    EXPECT_TRUE(fs::is_regular_file(run.zip));
    EXPECT_TRUE(fs::is_regular_file(run.work.path() / "Setup.txt"));
}

TEST(ArchiveExtraction, WorkingFolderIsReadAnewForEachEntry) {
    PhaseRun run("unicode-path.zip");
    int asked = 0;
    run.host.folder = [&] {
        // The counter rises with each question, so the first entry lands in f1 and the second in
        // f2. A run that asked once and remembered the answer would put both into f1.
        const fs::path target = run.work.path() / ("f" + std::to_string(++asked));
        return WindowsForm(target, true);
    };
    ASSERT_TRUE(run.extract());
    EXPECT_EQ(ListTree(run.work.path()), (std::set<std::string>{"f1/", "f1/Grüße.txt", "f2/", "f2/Straße.txt"}));
    // The status line shows the stored name as the machine's code page reads it.
    EXPECT_TRUE(run.host.called("status Größe.txt"));
}

TEST(ArchiveExtraction, EmptyArchivePasses) {
    PhaseRun run("python-empty.zip");
    EXPECT_TRUE(run.extract());
    // Without entries there is no status, pause or folder request, yet the question about keeping
    // the archive still comes. With keep false the archive goes, which leaves the folder empty.
    EXPECT_EQ(run.host.calls, (std::vector<std::string>{"pos 0", "max 0", "keep?"}));
    EXPECT_TRUE(ListTree(run.work.path()).empty());
}

TEST(ArchiveExtraction, MissingArchiveIsReported) {
    PhaseRun run("case-duplicates.zip");
    fs::remove(run.zip);
    fs::create_directory(run.zip);  // a folder of that name is no archive either
    EXPECT_FALSE(run.check());
    EXPECT_EQ(run.host.calls, std::vector<std::string>{"message"});
    EXPECT_EQ(run.host.messages[0],
              u"Das im Setup-Paket normalerweise enthaltene ZIP-Archiv ist nicht vorhanden.\nDie Datei " +
                  WindowsForm(run.zip) + u" fehlt.\n" + kHint);

    // The inflation failed before it formed the path.
    RecordingHost host;
    PosixFileSystem fileSystem;
    // An empty path is reported like a missing file. The name is inserted as it is, hence the two
    // spaces in "Die Datei  fehlt."
    EXPECT_FALSE(CheckArchive(fileSystem, u"", host));
    EXPECT_EQ(host.messages.at(0),
              u"Das im Setup-Paket normalerweise enthaltene ZIP-Archiv ist nicht vorhanden.\nDie Datei  fehlt.\n" +
                  kHint);
}

TEST(ArchiveExtraction, InvalidArchiveIsReportedAndKept) {
    for (const char* fixture : {"signature-at-very-end.bin", "empty-file.zip"}) {
        PhaseRun run(fixture);
        EXPECT_FALSE(run.check()) << fixture;
        // The message is the only call: whether to keep the archive is asked during unpacking,
        // which a refused archive does not reach, so the file stays.
        EXPECT_EQ(run.host.calls, std::vector<std::string>{"message"});
        EXPECT_EQ(run.host.messages.at(0), u"Das im Setup-Paket enthaltene ZIP-Archiv ist ungültig.\n" + kHint);
        EXPECT_TRUE(fs::is_regular_file(run.zip));
    }
}

TEST(ArchiveExtraction, BrokenDirectoryPassesTheChecksAndFailsToOpenWithoutCleanup) {
    PhaseRun run("stray-end-record.bin");
    EXPECT_EQ(run.error(), "Ungültige Signatur des zentralen Zip-Headers");
    // A refusal by the checks would have left "message" here. The failure comes while opening,
    // before "pos 0" and before the cleanup with its "keep?", so the archive remains although keep
    // is false.
    EXPECT_TRUE(run.host.calls.empty());
    EXPECT_TRUE(fs::is_regular_file(run.zip));
}

TEST(ArchiveExtraction, FailingEntryStopsTheLoopAfterTheCleanup) {
    for (const bool keep : {false, true}) {
        PhaseRun run("escapes.zip");
        run.host.keep = keep;
        EXPECT_EQ(run.error(), "Unzulässiger Pfad im Zip-Archiv (außerhalb des Zielordners): ../x.txt");
        // The cleanup runs although the entry threw, and nothing is reported to the host after it.
        EXPECT_EQ(run.host.calls.back(), "keep?");
        // The second entry is the one that fails: its position was set before the attempt, and the
        // third was not begun.
        EXPECT_TRUE(run.host.called("pos 2"));
        EXPECT_FALSE(run.host.called("pos 3"));
        // The failure does not override the answer: the archive is deleted for false and stays for
        // true.
        EXPECT_EQ(fs::exists(run.zip), keep);
        // What was unpacked before the failure is not rolled back.
        EXPECT_TRUE(fs::is_regular_file(run.work.path() / "ok.txt"));
    }
}

// A volume that reports what the test gives it.
class FixedVolume final : public VolumeSpaceSource {
public:
    std::optional<VolumeSpace> space;
    std::vector<std::u16string> asked;
    std::optional<VolumeSpace> spaceFor(const std::u16string& folder) override {
        asked.push_back(folder);
        return space;
    }
    std::string fullDiskText() override { return "Nicht genug Speicherplatz"; }
};

// The room is judged once the central directory is read, before anything
// is unpacked: too little ends in the write error the extraction would
// have raised, with the archive gone (or kept where the host keeps it) and
// nothing unpacked; room to the last byte, or a volume that says nothing,
// lets the unpacking go on as before.
TEST(ArchiveExtraction, TooLittleRoomIsKnownBeforeAnyEntry) {
    std::uint64_t needed = 0;
    {
        PhaseRun run("infozip-folders.zip");
        ZipReader listing(run.fileSystem, {});
        listing.open(WindowsForm(run.zip));
        for (const auto& entry : listing.directory().entries) needed += (entry.size + 511) / 512 * 512;
    }
    ASSERT_GT(needed, 0u);
    const struct {
        std::optional<VolumeSpace> space;
        bool keep;
        bool fits;
    } cases[] = {
        {VolumeSpace{needed, 512}, false, true},
        {std::nullopt, false, true},
        {VolumeSpace{needed - 1, 512}, false, false},
        {VolumeSpace{needed - 1, 512}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.space ? c.space->freeBytes : 0) << " free, keep " << c.keep);
        PhaseRun run("infozip-folders.zip");
        run.host.keep = c.keep;
        FixedVolume volume;
        volume.space = c.space;
        ASSERT_TRUE(run.check());
        ZipReader reader(run.fileSystem, {});
        if (c.fits) {
            OpenArchive(reader, run.fileSystem, WindowsForm(run.zip), run.host, volume);
            UnpackArchive(reader, run.fileSystem, WindowsForm(run.zip), run.host);
            EXPECT_TRUE(fs::is_regular_file(run.work.path() / "sub" / "deep" / "n.txt"));
            continue;
        }
        try {
            OpenArchive(reader, run.fileSystem, WindowsForm(run.zip), run.host, volume);
            ADD_FAILURE() << "not refused";
        } catch (const StreamWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Stream-Schreibfehler: Nicht genug Speicherplatz");
        }
        EXPECT_EQ(volume.asked, std::vector<std::u16string>{run.work.windowsPath()});
        EXPECT_EQ(run.host.calls, (std::vector<std::string>{"folder", "keep?"}));
        EXPECT_FALSE(reader.isOpen());
        EXPECT_EQ(fs::exists(run.zip), c.keep);
        EXPECT_EQ(ListTree(run.work.path()), c.keep ? std::set<std::string>{"Setup.zip"} : std::set<std::string>{});
    }

    // A central directory that cannot be read leaves before the volume is asked, the archive kept.
    PhaseRun broken("stray-end-record.bin");
    FixedVolume volume;
    ZipReader reader(broken.fileSystem, {});
    EXPECT_THROW(OpenArchive(reader, broken.fileSystem, WindowsForm(broken.zip), broken.host, volume), ZipError);
    EXPECT_TRUE(volume.asked.empty());
    EXPECT_TRUE(fs::is_regular_file(broken.zip));
}

}  // namespace
}  // namespace sfx
