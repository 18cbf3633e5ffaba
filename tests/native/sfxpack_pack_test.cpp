// The packer's pack command, judged by tools we did not write: Python's
// pefile reads the resources and checksum, zipfile, unzip and 7z read the
// archive, and the stub's own code (sfxpack extract) unpacks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "package/memory_stream.h"
#include "package/number_text.h"
#include "package/sfx_header.h"
#include "package/zip_records.h"
#include "package/text.h"
#include "package/zip_writer.h"
#include "sfxpack_harness.h"
#include "tools/sfxpack/commands/pack_command.h"
#include "tools/sfxpack/payload/entry_names.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ListTree;
using sfx::testing::ReadFileBytes;
using sfx::testing::ScratchFolder;
using sfx::testing::WriteFileBytes;

// Mixed content: compressible text runs and random stretches.
std::string largeFile(std::size_t size = 20 << 20) {
    // The fixed seed gives the same bytes in every run, as the standard lays down the output of
    // mt19937. Tests that compare installers can therefore call this again.
    std::mt19937 random(1234);
    std::string data;
    data.reserve(size);
    // Blocks are added whole, so a size that is no multiple of 4096 is overshot. The sizes used
    // here fit exactly: 20 << 20 bytes are 5120 blocks and 3 << 20 are 768.
    while (data.size() < size) {
        // The lowest bit of a draw picks the kind of block, so about half of the data compresses
        // well and half hardly at all.
        if (random() % 2) {
            for (int i = 0; i < 4096; ++i) data.push_back(static_cast<char>(random()));
        } else {
            data += std::string(4096, static_cast<char>('a' + random() % 26));
        }
    }
    return data;
}

// A name ending in a slash is an empty folder. The list is deliberately usable unsorted, as the
// packer has to put the entries in order itself.
const std::vector<std::pair<std::string, std::string>>& richTree() {
    // Built once and shared, since the large file alone is 20 MiB.
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"docs/readme.txt", std::string(5000, 'r')},
        {"docs/empty/", ""},
        {"docs/Ünïcödé – 文字.txt", "non-ASCII name"},
        {"zero.bin", ""},
        {"nested/a/b/c/deep.txt", "deep"},
        {"big/large.bin", largeFile()},
    };
    return files;
}

void expectSameTree(const fs::path& expected, const fs::path& actual) {
    // This ASSERT leaves only the helper, not the calling test. Comparing the lists first ensures
    // that each name read below exists on both sides.
    ASSERT_EQ(ListTree(expected), ListTree(actual));
    for (const std::string& name : ListTree(expected)) {
        // ListTree marks folders with a trailing slash; they have no bytes to compare.
        if (name.back() != '/') {
            EXPECT_EQ(ReadFileBytes(expected / name), ReadFileBytes(actual / name)) << name;
        }
    }
}

class Packing : public ::testing::Test {
protected:
    // Must stay the first member: the two paths below are initialised from it, in the order of
    // declaration.
    ScratchFolder scratch;
    fs::path payload = scratch.path() / "payload";
    fs::path installer = scratch.path() / "out" / "Setup.exe";

    // The packer does not make a missing output folder but refuses, so it has to be there before
    // the first run.
    void SetUp() override { fs::create_directories(installer.parent_path()); }

    // With --quiet a successful run leaves stderr empty apart from warnings, which several tests
    // check. `extra` goes to the shell unquoted, and a second call overwrites the installer of the
    // first.
    CommandResult pack(const std::string& extra, const fs::path& stub = StubFixture("stub-append.exe")) {
        return Sfxpack("pack --quiet --stub " + Quote(stub) + " -o " + Quote(installer) + " " + extra);
    }
    // Takes the archive out of the installer with the Python tool, so that the packer's own
    // reading code has no part in the check. Each call writes to the same file, so the path
    // returned holds the archive of the latest installer.
    std::string packedArchive() {
        const fs::path zip = scratch.path() / "inflated.zip";
        const CommandResult r = PeAndZipTool("inflate " + Quote(installer) + " " + Quote(zip));
        // An ASSERT cannot stand in a function that returns a value, so a failure is recorded and
        // the caller goes on.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return zip.string();
    }
};

TEST_F(Packing, RoundTripThroughOtherToolsAndTheStubsOwnCode) {
    MakeTree(payload, richTree());
    // The first pass stores the entries as they are, the second lets the packer deflate them. Both
    // must unpack to the same tree.
    for (const char* mode : {"", "--deflate-entries"}) {
        SCOPED_TRACE(mode);
        const CommandResult packed = pack("--dir " + Quote(payload) + " " + mode);
        ASSERT_EQ(packed.exitCode, 0) << packed.err;
        // Silence also shows that the inner setup was found at the root; without it there would be
        // a warning even under --quiet.
        EXPECT_EQ(packed.err, "");

        const std::string zip = packedArchive();
        EXPECT_EQ(RunShell("unzip -tq " + Quote(zip)).exitCode, 0);
        EXPECT_EQ(RunShell("7z t " + Quote(zip)).exitCode, 0);

        // zipfile's view: MS-DOS host, DOS attributes, UTF-8 flag only where
        // needed, sorted names with folders before their content.
        std::vector<std::string> names;
        // Each line holds the flags, the method, the host, the attributes and then the name.
        for (const std::string& line : Lines(PeAndZipTool("list " + Quote(zip)).out)) {
            std::istringstream fields(line);
            int flags, method, host;
            std::string attributes, name;
            fields >> flags >> method >> host >> attributes;
            // The name is the rest of the line, because one of the names has blanks in it; reading
            // it with >> would stop at the first.
            std::getline(fields >> std::ws, name);
            names.push_back(name);
            // A byte of 0x80 or more appears in UTF-8 only as part of a non-ASCII character, so
            // one such byte decides the flag.
            const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
            // 0x800 is bit 11 of the ZIP flags, which declares the name to be UTF-8.
            EXPECT_EQ(flags, ascii ? 0 : 0x800) << name;
            EXPECT_EQ(host, 0) << name;
            EXPECT_EQ(attributes, name.back() == '/' ? "0x10" : "0x20") << name;
            // Only these two files get smaller by deflating. The empty and the very short ones
            // must stay stored even when deflating is asked for.
            const bool shrinks = name == "docs/readme.txt" || name == "big/large.bin";
            // Method 8 is deflate and 0 is stored. In the first pass `mode` is the empty string,
            // so its first character is zero and every entry is expected to be stored.
            EXPECT_EQ(method, *mode && shrinks ? 8 : 0) << name;
        }
        // Comparing bytes puts a folder before its content, since "docs/" is a prefix of
        // "docs/readme.txt".
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        // Six files, Marvix.exe from MakeTree among them, and seven folders: big, docs,
        // docs/empty, nested and the three levels below it.
        EXPECT_EQ(names.size(), 13u);

        // The mode is part of the folder's name, so the second pass does not unpack over the files
        // of the first.
        const fs::path unpacked = scratch.path() / (std::string("unpacked") + mode);
        const CommandResult extracted = Sfxpack("extract " + Quote(installer) + " " + Quote(unpacked));
        ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
        // Only the ZIP file, which the phase deletes, differs.
        expectSameTree(payload, unpacked);
        // Label1's texts: the last name component, empty for folder entries.
        const std::vector<std::string> status = Lines(extracted.out);
        ASSERT_EQ(status.size(), 13u);
        // An upper-case M sorts before all lower-case letters, so this entry comes first, ahead of
        // "big/".
        EXPECT_EQ(status[0], "Marvix.exe");
        EXPECT_EQ(status[1], "");  // "big/"
        EXPECT_EQ(status[2], "large.bin");
    }
}

// Every resource directory of `exe` as pefile reads it: the stored counts
// of named and ID entries are the loader's only guide to which entries it
// searches by name and which by number, so they must match the entries
// (pefile itself tells them apart by each entry's own bit); names come
// first, each kind in ascending order. The package's two resources are
// named entries of RCDATA with one language each.
void expectResourceDirectoriesAsTheLoaderReadsThem(const fs::path& exe) {
    // What the tool prints about one directory: the two stored counts from its "dir" line and the
    // entries from the other lines, kept apart so that they can be compared.
    struct Directory {
        // Minus one means that no "dir" line was read. It can equal no number of entries, so the
        // comparison below fails for such a directory.
        int named = -1, ids = -1;
        std::vector<std::string> names;
        std::vector<int> idKeys;
        // Set when a name turns up after an ID in the same directory, and then kept.
        bool idBeforeName = false;
    };
    std::map<std::string, Directory> directories;
    for (const std::string& line : Lines(PeAndZipTool("directories " + Quote(exe)).out)) {
        std::istringstream in(line);
        std::string kind, path, key;
        in >> kind >> path;
        // The record is made on first mention, so it does not matter whether a directory's own
        // line or one of its entries comes first.
        Directory& d = directories[path];
        if (kind == "dir") {
            in >> d.named >> d.ids;
        } else if (in >> key; key == "name") {
            std::string name;
            in >> name;
            d.names.push_back(name);
            // Looks at the IDs read so far, so it depends on the tool printing the entries in the
            // order of the file.
            d.idBeforeName = d.idBeforeName || !d.idKeys.empty();
        } else {
            int id = 0;
            in >> id;
            d.idKeys.push_back(id);
        }
    }
    // An ASSERT, because with no output at all the loop below would check nothing and pass.
    ASSERT_TRUE(directories.count("/")) << "no resource directory";
    for (const auto& [path, d] : directories) {
        SCOPED_TRACE(path);
        EXPECT_EQ(d.named, static_cast<int>(d.names.size()));
        EXPECT_EQ(d.ids, static_cast<int>(d.idKeys.size()));
        EXPECT_FALSE(d.idBeforeName);
        EXPECT_TRUE(std::is_sorted(d.idKeys.begin(), d.idKeys.end()));
        EXPECT_TRUE(std::is_sorted(d.names.begin(), d.names.end()));
    }
    // 10 is the type number of RCDATA; directories are keyed by their path from the root, so its
    // names are under "/10" and the languages under "/10/SFXDATA" and "/10/SFXREC".
    ASSERT_TRUE(directories.count("/10"));
    const Directory& rcdata = directories.at("/10");
    for (const char* name : {"SFXDATA", "SFXREC"}) {
        // Exactly one of each: a second entry would mean that the old package was kept beside the
        // new one.
        EXPECT_EQ(std::count(rcdata.names.begin(), rcdata.names.end(), name), 1) << name;
        const std::string languages = std::string("/10/") + name;
        ASSERT_TRUE(directories.count(languages)) << languages;
        // Comparing the whole list also rules out a second language.
        EXPECT_EQ(directories.at(languages).idKeys, std::vector<int>{1031}) << languages;
    }
}

// The headers as pefile reads them, and where the resources' data ends.
struct PeLayout {
    struct Section {
        std::string name;
        std::uint64_t rawPointer = 0, rawSize = 0, rva = 0, virtualSize = 0;
    };
    // These stay zero when the tool prints no such line, and the checks that follow stop at that.
    std::uint64_t fileAlignment = 0, sectionAlignment = 0;
    std::vector<Section> sections;
    // The end is the address just past the last resource byte, not the address of that byte.
    std::uint64_t resourcesRva = 0, resourcesEnd = 0;

    // Finds the section by its address and not by its name, since the packer may rebuild .rsrc or
    // append another one. The pointer leads into `sections`, so it is valid only while this layout
    // lives and its list does not change.
    const Section* packageSection() const {
        for (const Section& s : sections)
            if (s.rva == resourcesRva) return &s;
        return nullptr;
    }
};

// Turns the tool's lines into a PeLayout. Lines of other kinds are passed over, and a failed tool
// leaves the layout empty for the callers' ASSERTs to catch.
PeLayout layoutOf(const fs::path& exe) {
    PeLayout layout;
    for (const std::string& line : Lines(PeAndZipTool("layout " + Quote(exe)).out)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "alignment") {
            in >> layout.fileAlignment >> layout.sectionAlignment;
        } else if (kind == "section") {
            // The reference is used up before the next line is read, so a later growth of the
            // vector cannot harm it.
            PeLayout::Section& s = layout.sections.emplace_back();
            in >> s.name >> s.rawPointer >> s.rawSize >> s.rva >> s.virtualSize;
        } else if (kind == "resources") {
            in >> layout.resourcesRva >> layout.resourcesEnd;
        }
    }
    return layout;
}

// What a strict loader or a signing tool checks of the section headers:
// every raw size in whole units of the file alignment, and the package's
// section spanning every resource byte, with less than one unit of raw
// data to spare.
void expectSectionHeadersALoaderAccepts(const fs::path& exe) {
    const PeLayout layout = layoutOf(exe);
    // Comes first because the sizes below are taken modulo this number.
    ASSERT_GT(layout.fileAlignment, 0u);
    for (const PeLayout::Section& s : layout.sections)
        EXPECT_EQ(s.rawSize % layout.fileAlignment, 0u) << s.name << " raw size " << s.rawSize;
    const PeLayout::Section* package = layout.packageSection();
    ASSERT_NE(package, nullptr) << "no section starts at the resource directory";
    // Bytes past the virtual size are not promised to be mapped, so the section has to reach the
    // end of the resources.
    EXPECT_GE(package->rva + package->virtualSize, layout.resourcesEnd) << "virtual size " << package->virtualSize;
    EXPECT_GE(package->rawSize, package->virtualSize);
    // With a unit of 512, a virtual size of 1000 needs 1024 raw bytes and has 24 to spare. A raw
    // size of 1536 would have 536 to spare and fail.
    EXPECT_LT(package->rawSize - package->virtualSize, layout.fileAlignment);
}

// Each stub layout: .reloc after .rsrc (a new section is appended), .rsrc
// last (rebuilt in place), a COFF symbol table after the sections, and no
// resources at all.
class StubLayouts : public Packing, public ::testing::WithParamInterface<const char*> {};

// Packs each stub, compares the resources before and after, checks checksum and section headers,
// and then gives the result back to the packer as if it were a stub.
TEST_P(StubLayouts, KeepEveryOtherResourceByteForByteAndFixTheChecksum) {
    MakeTree(payload, {{"a.txt", "a"}});
    const fs::path stub = StubFixture(GetParam());
    ASSERT_EQ(pack("--dir " + Quote(payload), stub).exitCode, 0);
    const std::vector<std::string> before = Lines(PeAndZipTool("resources " + Quote(stub)).out);
    std::vector<std::string> after = Lines(PeAndZipTool("resources " + Quote(installer)).out);
    std::vector<std::string> package;
    // Takes the package's two resources out of `after` and keeps them in `package`, so that the
    // rest must equal the stub's list line by line.
    std::erase_if(after, [&](const std::string& l) {
        const bool ours = l.starts_with("10 SFXREC ") || l.starts_with("10 SFXDATA ");
        // The last field is dropped, leaving type, name, language and size for the comparison.
        if (ours) package.push_back(l.substr(0, l.rfind(' ')));
        return ours;
    });
    // Equality works both ways: no resource of the stub is lost or changed, and none but the
    // package's two is added.
    EXPECT_EQ(before, after);
    ASSERT_EQ(package.size(), 2u);
    // SFXDATA comes before SFXREC in the order of names. Its size depends on compression, so only
    // the start of the line is fixed.
    EXPECT_TRUE(package[0].starts_with("10 SFXDATA 1031 ")) << package[0];
    EXPECT_EQ(package[1], "10 SFXREC 1031 268");
    EXPECT_EQ(PeAndZipTool("checksum " + Quote(installer)).out, "ok\n");
    EXPECT_EQ(RunShell("wrestool -l " + Quote(installer)).exitCode, 0);
    expectResourceDirectoriesAsTheLoaderReadsThem(installer);
    // A section of its own starts on a page of the file, so that a loader can map it.
    if (std::string(GetParam()) != "stub-last.exe") {
        // The new section must be the last one listed. In stub-last.exe the old section is rebuilt
        // where it is, so it is left out of this check.
        const std::vector<std::string> sections = Lines(PeAndZipTool("sections " + Quote(installer)).out);
        ASSERT_FALSE(sections.empty());
        std::istringstream last(sections.back());
        std::string name;
        std::uint64_t offset = 0;
        last >> name >> offset;
        EXPECT_TRUE(name.starts_with(".rsrc")) << sections.back();
        EXPECT_EQ(offset % 4096, 0u) << sections.back();
    }
    expectSectionHeadersALoaderAccepts(installer);

    // An installer is no stub: packing it again would keep its old package
    // and version stamp. The packer's own appended section gives it away
    // even with the package resources taken out again.
    const fs::path emptied = scratch.path() / "emptied.exe";
    // pack-raw with neither --size nor --data removes both resources and adds none, but leaves the
    // section they were in.
    ASSERT_EQ(Sfxpack("pack-raw --stub " + Quote(installer) + " -o " + Quote(emptied)).exitCode, 0);
    // Has the header but no data: one of the two resources must be enough to know an installer by.
    const fs::path headerOnly = scratch.path() / "header-only.exe";
    ASSERT_EQ(Sfxpack("pack-raw --stub " + Quote(stub) + " --size 7 -o " + Quote(headerOnly)).exitCode, 0);
    const std::string sections = PeAndZipTool("sections " + Quote(installer)).out;
    // The blank after the name ends the match, so a longer section name does not count.
    const bool appended = sections.find(".rsrc2 ") != std::string::npos;
    // Only these two fixtures have a .rsrc that cannot grow in place, so they get a second
    // section. The parameter is turned into a string because == on two char pointers would compare
    // addresses.
    EXPECT_EQ(appended, std::string(GetParam()) == "stub-append.exe" || std::string(GetParam()) == "stub-symbols.exe")
        << sections;
    std::vector<fs::path> packed = {installer, headerOnly};
    // Without the appended section the emptied file has nothing left to be known by, so it is
    // expected to be refused only when there is one.
    if (appended) packed.push_back(emptied);
    for (const fs::path& carrier : packed) {
        SCOPED_TRACE(carrier.filename().string());
        // All carriers use the same name, which works because a refused run must leave no file
        // there.
        const fs::path again = scratch.path() / "again.exe";
        const CommandResult r = Sfxpack("pack --quiet --stub " + Quote(carrier) + " --dir " + Quote(payload) +
                                        " -o " + Quote(again));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("the stub " + carrier.string() + " already carries a package"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("pack the stub as it was built"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(again));
    }
    // Without the section or the resources a stub is as it was built.
    if (std::string(GetParam()) == "stub-last.exe") {
        // The opposite case: its section was rebuilt in place and then emptied, so the file counts
        // as a stub again and packs.
        EXPECT_EQ(Sfxpack("pack --quiet --stub " + Quote(emptied) + " --dir " + Quote(payload) + " -o " +
                          Quote(scratch.path() / "again.exe"))
                      .exitCode,
                  0);
    }
}

// The package's section ends one byte past a page of memory: that byte is
// mapped only if the section's virtual size takes it in. The last resource
// is the package data, so its size moves the section's end byte by byte.
TEST_P(StubLayouts, APackageSectionEndingJustPastAPageKeepsItsLastByte) {
    const fs::path stub = StubFixture(GetParam());
    const fs::path data = scratch.path() / "data.bin";
    // Packs `size` bytes as they are, without compression, so the section's end can be moved by an
    // exact amount. The layout is returned by value and outlives the next run, which overwrites
    // the installer.
    const auto packRaw = [&](std::size_t size) {
        WriteFileBytes(data, std::string(size, 'd'));
        const CommandResult r = Sfxpack("pack-raw --stub " + Quote(stub) + " --size 7 --data " + Quote(data) +
                                        " -o " + Quote(installer));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return layoutOf(installer);
    };
    // Any size would do for the trial; it only shows where the section ends, so that the second
    // run can correct it.
    const std::size_t first = 10000;
    const PeLayout trial = packRaw(first);
    ASSERT_NE(trial.packageSection(), nullptr);
    const std::uint64_t page = trial.sectionAlignment;
    // Counted from the start of the section, as this is where its pages begin.
    const std::uint64_t trialEnd = trial.resourcesEnd - trial.packageSection()->rva;
    // Adds what is missing to a remainder of 1. With pages of 4096 and a trial end at remainder
    // 1808, 4097 - 1808 = 2289 bytes are added, and 1808 + 2289 = 4097 leaves 1. A remainder of 1
    // already adds nothing, thanks to the outer modulo, and a remainder of 0 adds one byte.
    const PeLayout layout = packRaw(first + (page + 1 - trialEnd % page) % page);
    const PeLayout::Section* package = layout.packageSection();
    ASSERT_NE(package, nullptr);
    // Confirms the sum above: if the end did not move byte by byte with the data, the test would
    // miss the edge it is about.
    ASSERT_EQ((layout.resourcesEnd - package->rva) % page, 1u) << "the section does not end just past a page";
    // Memory is mapped in whole pages, so the virtual size is rounded up. For an end at 4097, a
    // virtual size of 4097 gives 8192 mapped bytes, while one of 4096 gives just 4096 and loses
    // the last byte.
    const std::uint64_t mapped = (package->virtualSize + page - 1) / page * page;
    EXPECT_LT(layout.resourcesEnd - 1, package->rva + mapped) << "the last package byte is not mapped";
    expectSectionHeadersALoaderAccepts(installer);
}

INSTANTIATE_TEST_SUITE_P(Stubs, StubLayouts,
                         ::testing::Values("stub-append.exe", "stub-last.exe", "stub-symbols.exe", "stub-bare.exe"),
                         [](const auto& param) {
                             std::string n = param.param;
                             // Test names allow no dash or dot, so "stub-append.exe" becomes
                             // "stub_append_exe".
                             std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return n;
                         });

TEST_F(Packing, SameInputsGiveTheSameInstaller) {
    MakeTree(payload, {{"x/y.txt", "y"}, {"z.bin", std::string(3000, 'z')}});
    ASSERT_EQ(pack("--dir " + Quote(payload)).exitCode, 0);
    const std::string first = ReadFileBytes(installer);
    ASSERT_EQ(pack("--dir " + Quote(payload)).exitCode, 0);
    EXPECT_EQ(first, ReadFileBytes(installer));

    // With SOURCE_DATE_EPOCH the files' own times no longer count, nor the
    // build machine's zone: the moment is stored as UTC.
    const std::string epoch = "SOURCE_DATE_EPOCH=1700000000 TZ=EST5 ";
    const fs::path other = scratch.path() / "other";
    fs::copy(payload, other, fs::copy_options::recursive);
    fs::last_write_time(other / "z.bin", fs::file_time_type::clock::now() - std::chrono::hours(1000));
    const auto packWithEpoch = [&](const fs::path& tree) {
        return RunShell(epoch + Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " pack --quiet --stub " +
                   Quote(StubFixture("stub-append.exe")) + " -o " + Quote(installer) + " --dir " + Quote(tree));
    };
    ASSERT_EQ(packWithEpoch(payload).exitCode, 0);
    const std::string fixed = ReadFileBytes(installer);
    ASSERT_EQ(packWithEpoch(other).exitCode, 0);
    EXPECT_EQ(fixed, ReadFileBytes(installer));
    EXPECT_NE(Sfxpack("inspect " + Quote(installer)).out.find("2023-11-14 22:13:20 z.bin"), std::string::npos);
}

// The package stream spans a dozen compression blocks, so every thread
// count below takes its own share of them.
TEST_F(Packing, TheInstallerIsTheSameForAnyNumberOfJobs) {
    MakeTree(payload, {{"data/mixed.bin", largeFile(3 << 20)}, {"data/notes.txt", std::string(70000, 'n')}});
    // Holds the installer made with one job, against which the others are measured.
    std::string first;
    // One job gives the plain sequence, two share the blocks evenly or nearly so, and seven do not
    // divide a dozen.
    for (const char* jobs : {"1", "2", "7"}) {
        SCOPED_TRACE(jobs);
        const CommandResult r = pack("--dir " + Quote(payload) + " --jobs " + jobs);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Empty only in the first pass, as a finished installer has bytes.
        if (first.empty()) {
            first = ReadFileBytes(installer);
            // Inspecting one installer is enough, since the others have to equal it byte for byte.
            const CommandResult inspected = Sfxpack("inspect " + Quote(installer));
            EXPECT_EQ(inspected.exitCode, 0) << inspected.out << inspected.err;
        } else {
            EXPECT_EQ(ReadFileBytes(installer), first);
        }
    }
}

TEST_F(Packing, GivenArchiveGoesInByteForByte) {
    // The folder is made by hand because MakeTree would add a Marvix.exe, and the test needs the
    // name in capitals only.
    fs::create_directories(payload / "sub");
    std::ofstream(payload / "MARVIX.EXE") << "setup";
    std::ofstream(payload / "sub" / "data.txt") << std::string(10000, 'd');
    const fs::path zip = scratch.path() / "given.zip";
    // zip runs inside the folder, so the names in the archive start at the payload's root, where
    // the inner setup is looked for.
    ASSERT_EQ(RunShell("cd " + Quote(payload) + " && zip -qr " + Quote(zip) + " .").exitCode, 0);
    const CommandResult r = pack("--zip " + Quote(zip));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");  // "MARVIX.EXE" counts, in any case
    // Not even the order or the times of the entries may be touched: the archive is carried, not
    // rebuilt.
    EXPECT_EQ(ReadFileBytes(packedArchive()), ReadFileBytes(zip));
}

TEST_F(Packing, WarnsButPacksWithoutTheInnerSetup) {
    fs::create_directories(payload / "sub");
    // Made without MakeTree, which would put the inner setup at the root. One in a subfolder must
    // not silence the warning.
    std::ofstream(payload / "sub" / "marvix.exe") << "not at the root";
    const CommandResult r = pack("--dir " + Quote(payload));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("warning: no \"marvix.exe\" at the root"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(installer));
}

// One package that must not be written: what to pack, with which stub, and a part of the message
// expected on stderr.
struct Refusal {
    const char* label;
    // Makes the arguments after "pack --stub S -o O" in the scratch folder.
    std::function<std::string(const fs::path& scratch)> arguments;
    // The fixture's name. The cases at the head of the table vary the stub over a good payload;
    // the later ones vary the payload over a good stub.
    const char* stub;
    const char* message;
};

// Prints the label in place of the bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.label; }

// Makes the tree and gives the option that packs it. The path is absolute, since these runs do not
// change to the scratch folder.
std::string treeWith(const fs::path& scratch, const std::vector<std::pair<std::string, std::string>>& files) {
    MakeTree(scratch / "tree", files);
    return "--dir " + Quote(scratch / "tree");
}

// `kind` chooses the archive the Python tool builds and also names the file. Such archives come
// from outside because the packer would not write them.
std::string toolZip(const fs::path& scratch, const std::string& kind) {
    const fs::path zip = scratch / (kind + ".zip");
    PeAndZipTool("zip " + kind + " " + Quote(zip));
    return "--zip " + Quote(zip);
}

// Has the signature of Refusal::arguments, so the stub cases can name it directly instead of
// wrapping it in a lambda.
std::string tree(const fs::path& s) { return treeWith(s, {}); }

// The tree with a folder "real/" and a link `name` that leads to `target`.
std::string treeWithLink(const fs::path& s, const char* name, const char* target) {
    // Comes first, as the link needs the tree to exist.
    const std::string arguments = treeWith(s, {{"real/a.txt", "a"}});
    // The target is stored as written and read from the link's own folder. It need not exist,
    // which is what the dangling case uses.
    fs::create_symlink(target, s / "tree" / name);
    return arguments;
}

const Refusal kRefusals[] = {
    {"not_pe", tree, "text.exe", "not a PE32 executable"},
    {"no_mz", tree, "no-mz.exe", "no MZ header"},
    {"no_pe_signature", tree, "no-pe.exe", "no PE signature"},
    {"pe32plus", tree, "pe32plus.exe", "64-bit PE32+"},
    {"not_i386", tree, "not-i386.exe", "not an i386 executable"},
    {"overlay", tree, "overlay.exe", "22 bytes of data after its last section"},
    {"no_room_for_section", tree, "no-room.exe", "no room for another section header"},
    {"backslash", [](auto& s) { return treeWith(s, {{"a\\b.txt", ""}}); }, "stub-append.exe", "contains \"\\\""},
    {"drive", [](auto& s) { return treeWith(s, {{"a:b", ""}}); }, "stub-append.exe",
     "refused name \"a:b\": the installer refuses it: it starts with the drive \"a:\""},
    {"colon", [](auto& s) { return treeWith(s, {{"ab:c", ""}}); }, "stub-append.exe",
     "it contains \":\", which Windows"},
    {"question_mark", [](auto& s) { return treeWith(s, {{"why?.txt", ""}}); }, "stub-append.exe", "contains \"?\""},
    {"control_char", [](auto& s) { return treeWith(s, {{"tab\there", ""}}); }, "stub-append.exe",
     "the control character U+0009"},
    {"dots_component", [](auto& s) { return treeWith(s, {{"a/... /b", ""}}); }, "stub-append.exe",
     "its component \"... \" is \"..\" to Windows"},
    {"trailing_dot", [](auto& s) { return treeWith(s, {{"dir./x", ""}}); }, "stub-append.exe", "ends with a dot"},
    {"device_name", [](auto& s) { return treeWith(s, {{"sub/nul.txt", ""}}); }, "stub-append.exe",
     "its component \"nul.txt\" is the Windows device name NUL"},
    {"device_name_superscript", [](auto& s) { return treeWith(s, {{"lpt\u00B3.log", ""}}); }, "stub-append.exe",
     "its component \"lpt\u00B3.log\" is the Windows device name LPT\u00B3"},
    {"link_outside", [](auto& s) { return treeWithLink(s, "passwd", "/etc/passwd"); }, "stub-append.exe",
     "/tree/passwd leads to /etc/passwd, outside the payload folder"},
    {"link_outside_through_a_folder_link", [](auto& s) { return treeWithLink(s, "etc", "/etc"); },
     "stub-append.exe", "/tree/etc leads to the folder /etc, outside the payload folder; copy that folder"},
    {"link_to_a_folder_inside", [](auto& s) { return treeWithLink(s, "again", "real"); }, "stub-append.exe",
     "/tree/again leads to the folder "},
    {"link_dangling", [](auto& s) { return treeWithLink(s, "dangling", "gone.txt"); }, "stub-append.exe",
     "/tree/dangling leads to gone.txt, which does not exist"},
    {"device_names_the_installer_refuses",
     [](auto& s) { return treeWith(s, {{"COM0", ""}, {"LPT0.txt", ""}, {"CON .txt", ""}}); }, "stub-append.exe",
     "the installer refuses it"},
    {"not_utf8", [](auto& s) { return treeWith(s, {{"caf\xe9.txt", ""}}); }, "stub-append.exe", "not valid UTF-8"},
    {"case_twins", [](auto& s) { return treeWith(s, {{"Read.me", ""}, {"READ.ME", ""}}); }, "stub-append.exe",
     "differ only in letter case"},
    {"case_twins_beyond_ascii", [](auto& s) { return treeWith(s, {{"Ärger.txt", ""}, {"ärger.txt", ""}}); },
     "stub-append.exe", "differ only in letter case"},
    {"case_twin_folder", [](auto& s) { return treeWith(s, {{"Docs/a", ""}, {"docs/b", ""}}); }, "stub-append.exe",
     "differ only in letter case"},
    {"zip_bzip2", [](auto& s) { return toolZip(s, "bzip2"); }, "stub-append.exe", "nicht registriert: BZIP2"},
    {"zip_zip64", [](auto& s) { return toolZip(s, "zip64"); }, "stub-append.exe", "ZIP64"},
    {"zip_dotdot", [](auto& s) { return toolZip(s, "dotdot"); }, "stub-append.exe", "außerhalb des Zielordners"},
    {"zip_absolute", [](auto& s) { return toolZip(s, "absolute"); }, "stub-append.exe", "außerhalb des Zielordners): /etc/evil"},
    {"zip_backslash", [](auto& s) { return toolZip(s, "backslash"); }, "stub-append.exe", "contains \"\\\""},
    {"zip_drive", [](auto& s) { return toolZip(s, "colon"); }, "stub-append.exe", "außerhalb des Zielordners): C:evil.txt"},
    {"zip_case", [](auto& s) { return toolZip(s, "case"); }, "stub-append.exe", "differ only in letter case"},
    {"zip_bad_crc", [](auto& s) { return toolZip(s, "badcrc"); }, "stub-append.exe", "stops with \"Fehler beim Lesen der Zip-Datei\""},
    {"zip_prefix", [](auto& s) { return toolZip(s, "prefix"); }, "stub-append.exe", "Ungültige Signatur des zentralen Zip-Headers"},
    {"zip_encrypted",
     [](auto& s) {
         MakeTree(s / "t", {});
         RunShell("cd " + Quote(s / "t") + " && zip -q -P secret " + Quote(s / "enc.zip") + " Marvix.exe");
         return "--zip " + Quote(s / "enc.zip");
     },
     "stub-append.exe", "Falsches Passwort"},
    {"zip_not_an_archive",
     [](auto& s) {
         std::ofstream(s / "plain.zip") << "just text";
         return "--zip " + Quote(s / "plain.zip");
     },
     "stub-append.exe", "ZIP-Archiv ist ungültig"},
    {"archive_too_large",
     [](auto& s) {
         MakeTree(s / "t", {});
         std::ofstream(s / "t" / "huge.bin").close();
         fs::resize_file(s / "t" / "huge.bin", 0x80000000ull);  // sparse
         return "--dir " + Quote(s / "t");
     },
     "stub-append.exe", "the folder's files hold 2,147,483,662 bytes; a package must stay below 2 GiB"},
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, FailWithAClearMessageAndLeaveNothingBehind) {
    ScratchFolder scratch;
    const fs::path outFolder = scratch.path() / "out";
    fs::create_directories(outFolder);
    // Packing over an older installer is the case where a careless failure would do most harm, so
    // one is put there first.
    std::ofstream(outFolder / "Setup.exe") << "the previous installer";
    const std::string arguments = GetParam().arguments(scratch.path());
    const CommandResult r = Sfxpack("pack --quiet --stub " + Quote(StubFixture(GetParam().stub)) + " -o " +
                                    Quote(outFolder / "Setup.exe") + " " + arguments);
    // All of these are refusals and not usage errors, the overlong name included.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // The file name alone: a temporary file left behind would show up here.
    EXPECT_EQ(ListTree(outFolder), std::set<std::string>{"Setup.exe"});
    // The old installer survives, so the output may be replaced only after the new one is
    // complete.
    EXPECT_EQ(ReadFileBytes(outFolder / "Setup.exe"), "the previous installer");
}

INSTANTIATE_TEST_SUITE_P(Pack, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(Packing, RefusesAnOutputInsideThePayload) {
    MakeTree(payload, {{"sub/a.txt", "a"}});
    // Once at the root and once in a subfolder, so comparing the output's parent with the payload
    // is not enough.
    for (const fs::path& inside : {payload / "Setup.exe", payload / "sub" / "Setup.exe"}) {
        const CommandResult r = Sfxpack("pack --quiet --stub " + Quote(StubFixture("stub-append.exe")) + " --dir " +
                                        Quote(payload) + " -o " + Quote(inside));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("inside the payload folder"), std::string::npos) << r.err;
    }
    // The refusal has to come before anything is created, as even a temporary file would change
    // the folder being packed.
    EXPECT_EQ(ListTree(payload), (std::set<std::string>{"Marvix.exe", "sub/", "sub/a.txt"}));
}

// The installed stub once went when -o named it, the way root packs with
// the stub in /usr/share; any spelling of the same file counts.
TEST_F(Packing, RefusesToWriteOverItsStubHoweverTheOutputIsSpelt) {
    MakeTree(payload, {{"a.txt", "a"}});
    const fs::path folder = scratch.path() / "o";
    fs::create_directories(folder);
    fs::copy_file(StubFixture("stub-append.exe"), folder / "stub.exe");
    // A second name for the same file. No comparison of path texts can see that, so this case
    // demands a look at the file itself.
    fs::create_hard_link(folder / "stub.exe", folder / "hard.exe");
    const std::string stub = ReadFileBytes(folder / "stub.exe");
    // Quoted here because the command is put together by hand: the run has to start in the scratch
    // folder for the relative spellings to work.
    const std::string packer = Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack");
    for (const std::string& output :
         std::vector<std::string>{"o/stub.exe", "./o/../o/stub.exe", folder.string() + "/stub.exe", "o/hard.exe"}) {
        SCOPED_TRACE(output);
        const CommandResult r = RunShell("cd " + Quote(scratch.path()) + " && " + packer +
                                         " pack --quiet --stub o/stub.exe --dir " + Quote(payload) + " -o " +
                                         Quote(output));
        EXPECT_EQ(r.exitCode, 1);
        // The message repeats the output as the user typed it, not in a resolved form.
        EXPECT_NE(r.err.find("the output " + output + " is the stub o/stub.exe itself"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFileBytes(folder / "stub.exe"), stub);
        // Both names are still there and nothing was added beside them.
        EXPECT_EQ(ListTree(folder), (std::set<std::string>{"hard.exe", "stub.exe"}));
    }
}

// A link leading to a file inside the folder packs that file's bytes, also
// when the folder itself is reached through a link (as a CI workspace
// often is): inside is judged against where the folder really is.
TEST_F(Packing, ALinkInsideThePayloadPacksTheFileItLeadsTo) {
    MakeTree(payload, {{"real/data.txt", "data"}, {"sub/", ""}});
    fs::create_symlink("real/data.txt", payload / "alias.txt");
    fs::create_symlink("../real/data.txt", payload / "sub" / "deep.txt");
    const fs::path workspace = scratch.path() / "workspace";
    fs::create_directory_symlink(payload, workspace);
    for (const fs::path& given : {payload, workspace}) {
        SCOPED_TRACE(given);
        const CommandResult r = pack("--dir " + Quote(given));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const fs::path unpacked = scratch.path() / "unpacked";
        fs::remove_all(unpacked);
        ASSERT_EQ(Sfxpack("extract " + Quote(installer) + " " + Quote(unpacked)).exitCode, 0);
        EXPECT_EQ(ReadFileBytes(unpacked / "alias.txt"), "data");
        EXPECT_EQ(ReadFileBytes(unpacked / "sub" / "deep.txt"), "data");
        EXPECT_FALSE(fs::is_symlink(unpacked / "alias.txt"));
    }
}

TEST_F(Packing, DrawsAProgressBarOnATerminalAndWritesPlainLinesToALog) {
    MakeTree(payload, {{"a.bin", std::string(3 << 20, 'a')}});
    const std::string command = Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " pack --stub " +
                                Quote(StubFixture("stub-append.exe")) + " --dir " + Quote(payload) + " -o " +
                                Quote(installer);
    // script(1) gives the packer a pseudo-terminal.
    const CommandResult onTerminal = RunShell("script -qec " + Quote(command) + " /dev/null");
    EXPECT_EQ(onTerminal.exitCode, 0);
    EXPECT_NE(onTerminal.out.find("\rpacking      ["), std::string::npos);
    EXPECT_NE(onTerminal.out.find("100.0 %"), std::string::npos);
    // The finished bar gives the average rate and the time it took.
    EXPECT_NE(onTerminal.out.find(" MB/s  in 0:0"), std::string::npos) << onTerminal.out;
    EXPECT_EQ(onTerminal.out.find("sfxpack: packed "), std::string::npos) << onTerminal.out;
    // A build log gets a plain line per tenth of the bytes instead.
    const CommandResult piped = RunShell(command);
    EXPECT_EQ(piped.err.find('\r'), std::string::npos);
    int lastPercent = 0;
    for (const std::string& line : Lines(piped.err)) {
        if (!line.starts_with("sfxpack: packed ")) continue;
        const int percent = std::stoi(line.substr(16));
        EXPECT_EQ(percent % 10, 0) << line;
        EXPECT_GT(percent, lastPercent) << line;
        lastPercent = percent;
    }
    EXPECT_NE(piped.err.find("sfxpack: packed 100% (3.1 of 3.1 MB)\n"), std::string::npos) << piped.err;
    EXPECT_EQ(RunShell(command + " --quiet").err, "");
    EXPECT_EQ(RunShell("script -qec " + Quote(command + " --quiet") + " /dev/null").out.find('\r'), std::string::npos);
}

TEST(PackLimits, RefusesTheEntryCountTheClassicRecordsCannotHold) {
    ScratchFolder scratch;
    const fs::path payload = scratch.path() / "many";
    MakeTree(payload, {});
    for (int i = 1; i < 65535; ++i) std::ofstream(payload / ("f" + std::to_string(i)));
    const CommandResult r =
        Sfxpack("pack --quiet --stub " + Quote(StubFixture("stub-append.exe")) + " --dir " + Quote(payload) + " -o " +
                Quote(scratch.path() / "Setup.exe"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the payload folder " + payload.string() + " has 65,535 entries"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("split the payload"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(scratch.path() / "Setup.exe"));

    // At the limit itself both a folder and a given archive pass.
    fs::remove(payload / "f1");
    const std::string dryRun = "pack --dry-run --quiet --stub " + Quote(StubFixture("stub-append.exe")) + " -o " +
                               Quote(scratch.path() / "Setup.exe");
    const CommandResult folder = Sfxpack(dryRun + " --dir " + Quote(payload));
    EXPECT_EQ(folder.exitCode, 0) << folder.err;
    sfx::MemoryStream archive;
    sfx::ZipWriter writer(archive);
    for (std::size_t i = 0; i < sfx::zip::kMaxEntryCount; ++i) writer.addFolder("f" + std::to_string(i) + "/", {});
    writer.finish();
    const fs::path zip = scratch.path() / "many.zip";
    WriteFileBytes(zip, std::string(archive.bytes().begin(), archive.bytes().end()));
    const CommandResult given = Sfxpack(dryRun + " --zip " + Quote(zip));
    EXPECT_EQ(given.exitCode, 0) << given.err;
}

TEST(PackCommandLine, UsageErrorsExitWithTwoAndHelpDocumentsTheExitCodes) {
    const CommandResult help = Sfxpack("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("exit codes: 0 done, 1 input refused"), std::string::npos);
    EXPECT_NE(help.out.find("3 the system failed"), std::string::npos);
    const CommandResult version = Sfxpack("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("sfxpack ")) << version.out;
    EXPECT_NE(version.out.find("\nengines: libdeflate "), std::string::npos) << version.out;
    for (const char* arguments : {"", "frobnicate", "pack --stub a.exe", "pack --stub a.exe --dir d --zip z -o o",
                                  "pack --stub a.exe --dir d -o o --bogus", "pack --stub a.exe --dir d -o o --jobs 0",
                                  "pack --stub a.exe --dir d -o o --jobs all", "pack --stub a.exe --dir d -o o --engine gz",
                                  "inspect", "extract one",
                                  "pack --stub a.exe --dir d -o o --file-version 1.2",
                                  "pack --stub a.exe --dir d -o o --name nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                  "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                  "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"}) {
        const CommandResult r = Sfxpack(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments;
        // One line that says what is wrong and where to look, not the help.
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 1u) << arguments << "\n" << r.err;
        EXPECT_TRUE(lines[0].starts_with("sfxpack: error: ")) << lines[0];
        EXPECT_TRUE(lines[0].ends_with("; see sfxpack --help")) << lines[0];
    }
}

// The help is a text file of its own (it ships beside the Windows packer);
// what it says about the header's Name must stay what the code does.
TEST(PackCommandLine, HelpGivesTheHeadersDefaultNameAndItsLimit) {
    // The lines are joined with blanks, so that the expected text is found even where the help
    // breaks it over two lines.
    std::string help;
    for (const std::string& word : Lines(Sfxpack("--help").out)) help += word + " ";
    // Shrinks each run of blanks to one, since indented lines bring their own. Other repeated
    // characters stay, as the test is true only for two blanks.
    help.erase(std::unique(help.begin(), help.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
               help.end());
    // Built from the constants the code itself uses, so changing either of them without changing
    // the help fails here.
    const std::string expected = "(default \"" + sfx::utf16ToUtf8(sfx::kDefaultPackageName) + "\", at most " +
                                 std::to_string(kMaxPackageNameUnits) + " UTF-16 units)";
    EXPECT_NE(help.find(expected), std::string::npos) << help;
}

// The limits and the names the help and the manual give must stay the ones
// the code holds.
TEST(PackCommandLine, HelpAndManualGiveTheLimitsAndNamesTheCodeHolds) {
    std::string help;
    for (const std::string& word : Lines(Sfxpack("--help").out)) help += word + " ";
    help.erase(std::unique(help.begin(), help.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
               help.end());
    // This is the manual's source and not its printed form, so the searches below see its markup.
    std::string manual = ReadFileBytes(fs::path(SFX_SOURCE_DIR) / "docs/sfxpack.1");
    // Line ends become blanks, for the same reason as in the help. Runs of blanks are left alone
    // here.
    std::replace(manual.begin(), manual.end(), '\n', ' ');
    const std::string entries = sfx::GroupedDecimal(sfx::zip::kMaxEntryCount) + " entries";
    const std::string size = "below " + std::to_string(sfx::zip::kArchiveSizeLimitGiB) + " GiB";
    for (const std::string& text : {help, manual}) {
        // The first and the last fact come from constants. The two numbers of characters are
        // written out here and are held to the code by the length checks at the end.
        for (const std::string& fact : {entries, std::string("256 characters"), std::string("255"), size})
            EXPECT_NE(text.find(fact), std::string::npos) << fact << " in:\n" << text;
    }
    EXPECT_NE(help.find("COM\u00B9-COM\u00B3 and LPT\u00B9-LPT\u00B3"), std::string::npos) << help;
    // The help has the superscript characters themselves, while the manual writes them as escapes
    // such as \(S1, so each needs its own search text.
    EXPECT_NE(manual.find("(COM\\(S1 to COM\\(S3, LPT\\(S1 to LPT\\(S3)"), std::string::npos);
    // 256 units in two components pass, one more does not; COM with a
    // superscript is a device.
    EXPECT_FALSE(CheckWindowsPathLength(std::string(128, 'n') + "/" + std::string(127, 'n')));
    // These checks give back something true when they object. 128 + 1 + 127 = 256 units passed
    // above, counting the slash; 128 + 1 + 128 = 257 is one too many.
    EXPECT_TRUE(CheckWindowsPathLength(std::string(128, 'n') + "/" + std::string(128, 'n')));
    // The whole is no longer than allowed, but a single component may have just 255 units.
    EXPECT_TRUE(CheckWindowsPathLength(std::string(256, 'n')));
    EXPECT_TRUE(CheckEntryName("COM\u00B3.txt"));
}

}  // namespace
}  // namespace sfxpack::testing
