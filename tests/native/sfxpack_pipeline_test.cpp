// What a build pipeline gets from `pack`: one JSON object on stdout
// whatever happens, a dry run that writes nothing, --strict, --exclude,
// and every refused name at once. The JSON is read by Python's json.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "sfxpack_harness.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ListTree;
using sfx::testing::ReadFileBytes;
using sfx::testing::ScratchFolder;
using sfx::testing::WriteFileBytes;

// The three paths are built from scratch.path() by their initializers, which run in declaration
// order: scratch has to stay the first member, and out has to stay above installer.
class Pipeline : public ::testing::Test {
protected:
    ScratchFolder scratch;
    // SetUp does not create this folder. A test that needs it fills it with MakeTree, which also
    // puts a Marvix.exe at the root, so entry counts include one file that the test does not list.
    fs::path payload = scratch.path() / "payload";
    fs::path out = scratch.path() / "out";
    fs::path installer = out / "Setup.exe";

    // out exists and is empty when a test starts, so an empty ListTree(out) after a run shows that
    // the run left nothing there.
    void SetUp() override { fs::create_directories(out); }

    // Gives a command that still lacks its payload: the caller adds --dir or --zip, and may put
    // shell code in front. The paths go through Quote because a shell reads the text.
    std::string packer() const {
        return Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " pack --stub " +
               Quote(StubFixture("stub-append.exe")) + " -o " + Quote(installer);
    }
    CommandResult pack(const std::string& extra) { return RunShell(packer() + " " + extra); }

    // The object's members as Python's json reads them, each value in
    // JSON again ("null", "\"ok\"", "12"), nested members as "error.class".
    std::map<std::string, std::string> members(const std::string& json) {
        const fs::path file = scratch.path() / "report.json";
        WriteFileBytes(file, json);
        // Prints one line for each member: key, space, value. json.dumps escapes line breaks
        // inside strings, so a value cannot spread over two lines. Output with text after the
        // object makes json.load raise, and python3 then exits with 1.
        const CommandResult r = RunShell(
            "/usr/bin/python3 -c 'import json, sys\n"
            "r = json.load(open(sys.argv[1]))\n"
            "assert isinstance(r, dict)\n"
            "for k, v in r.items():\n"
            "    print(k, json.dumps(v))\n"
            "    if isinstance(v, dict):\n"
            "        for n, w in v.items(): print(k + \".\" + n, json.dumps(w))\n' " +
            Quote(file));
        EXPECT_EQ(r.exitCode, 0) << r.err << json;
        std::map<std::string, std::string> m;
        for (const std::string& line : Lines(r.out)) {
            // Cuts at the first space only, since values hold spaces themselves. The line
            // error.class "refused" becomes the key error.class and the value "refused", its
            // quotes included.
            const std::size_t space = line.find(' ');
            m[line.substr(0, space)] = line.substr(space + 1);
        }
        // Callers look members up with operator[], which yields an empty string for an absent key,
        // so a comparison with an expected value fails instead of throwing.
        return m;
    }
};

TEST_F(Pipeline, JsonIsOneObjectOnSuccessAndOnFailureWithTheErrorsClass) {
    MakeTree(payload, {{"docs/a.txt", "a"}});
    MakeTree(scratch.path() / "bad", {{"a:b", "x"}});
    // 2 << 20 is 2 MiB of pseudo-random bytes, which compression cannot shrink noticeably, so the
    // installer outgrows the file size limit of the system case. The fixed seed gives the same
    // bytes in every run.
    std::mt19937 random(7);
    std::string noise(2 << 20, 0);
    for (char& c : noise) c = static_cast<char>(random());
    MakeTree(scratch.path() / "large", {{"noise.bin", noise}});
    struct Case {
        const char* label;
        std::string command;
        int exitCode;
        const char* errorClass;  // null: it succeeds
        const char* message;
    };
    // The system case makes a write fail: ulimit -f 512 caps files at 256 or 512 KiB, depending on
    // the shell's block size, both well below the noise. The packer inherits the ignored XFSZ, so
    // write returns an error; otherwise the signal would kill it before it could report anything.
    const Case cases[] = {
        {"packed", packer() + " --json --file-version 1.2.3 --dir " + Quote(payload), 0, nullptr, ""},
        {"refused", packer() + " --json --dir " + Quote(scratch.path() / "bad"), 1, "refused", "refused name"},
        {"usage", packer() + " --json --jobs 0 --dir " + Quote(payload), 2, "usage", "--jobs needs"},
        {"system", "trap '' XFSZ; ulimit -f 512; " + packer() + " --json --dir " + Quote(scratch.path() / "large"), 3,
         "system", "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The packed case leaves an installer behind, and with it in place the empty-folder check
        // of the later cases would fail. Removing a file that is not there is no error.
        fs::remove(installer);
        const CommandResult r = RunShell(c.command);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // One line, so that `| tail -1` in a Makefile gets the whole object.
        EXPECT_EQ(Lines(r.out).size(), 1u) << r.out;
        EXPECT_TRUE(r.out.ends_with("}\n")) << r.out;
        std::map<std::string, std::string> m = members(r.out);
        EXPECT_EQ(m["schema"], "1");
        EXPECT_EQ(m["command"], "\"pack\"");
        EXPECT_EQ(m["output"], "\"" + installer.string() + "\"");
        EXPECT_EQ(m["dry_run"], "false");
        if (!c.errorClass) {
            EXPECT_EQ(m["result"], "\"ok\"");
            EXPECT_EQ(m["error"], "null");
            EXPECT_EQ(m["entry_count"], "3");  // Marvix.exe, docs/, docs/a.txt
            EXPECT_EQ(m["bytes"], std::to_string(fs::file_size(installer)));
            const std::string sum = RunShell("sha256sum " + Quote(installer)).out.substr(0, 64);
            EXPECT_EQ(m["sha256"], "\"" + sum + "\"");
            EXPECT_EQ(m["file_version"], "\"1.2.3.0\"");
            EXPECT_NE(m["product_version"], "null");
            EXPECT_EQ(m["warnings"], "[]");
            EXPECT_EQ(m["engine"], "\"libdeflate\"");
            // The value still has its JSON quotes, so an empty string would have size 2.
            EXPECT_EQ(m["engine_version"].size() > 2, true) << m["engine_version"];
        } else {
            EXPECT_EQ(m["result"], "\"error\"");
            EXPECT_EQ(m["error.class"], std::string("\"") + c.errorClass + "\"");
            EXPECT_EQ(m["error.exit_code"], std::to_string(c.exitCode));
            EXPECT_NE(m["error.message"].find(c.message), std::string::npos) << m["error.message"];
            EXPECT_EQ(m["bytes"], "null");
            EXPECT_EQ(m["sha256"], "null");
            EXPECT_EQ(m["entries"], "[]");
            // Matters most in the system case, where the write breaks off part way: the unfinished
            // file must be gone as well.
            EXPECT_EQ(ListTree(out), std::set<std::string>{});
            // The log still gets its error line.
            EXPECT_NE(r.err.find("sfxpack: error: "), std::string::npos) << r.err;
        }
    }
}

TEST_F(Pipeline, JsonCountsWhatTheExcludesLeftOutApartFromTheEntries) {
    // With Marvix.exe and docs/ there are five entries: three stay and the two .pdb files go, one
    // at the root and one in docs, though the pattern names no folder.
    MakeTree(payload, {{"docs/a.txt", "a"}, {"docs/a.pdb", "p"}, {"b.pdb", "p"}});
    const CommandResult r = pack("--json --dry-run --exclude '*.pdb' --dir " + Quote(payload));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> m = members(r.out);
    EXPECT_EQ(m["entry_count"], "3");  // Marvix.exe, docs/, docs/a.txt
    EXPECT_EQ(m["left_out"], "2");
    EXPECT_EQ(m["excludes"], "[{\"pattern\": \"*.pdb\", \"left_out\": 2}]");
}

TEST_F(Pipeline, EveryRefusedNameIsToldOnALineOfItsOwnThenTheCount) {
    // Four bad names make three refusals, since Readme.txt and README.TXT are refused as a pair;
    // with the closing count that is four lines. The tree needs a file system that tells letter
    // case apart.
    MakeTree(payload, {{"a:b", "x"}, {"docs/CON.txt", "x"}, {"Readme.txt", "x"}, {"README.TXT", "x"}});
    for (const char* mode : {"", "--dry-run"}) {
        SCOPED_TRACE(mode);
        const CommandResult r = pack(std::string("--quiet ") + mode + " --dir " + Quote(payload));
        EXPECT_EQ(r.exitCode, 1);
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 4u) << r.err;
        for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("sfxpack: error: ")) << line;
        EXPECT_NE(r.err.find("refused name \"a:b\""), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("refused name \"docs/CON.txt\""), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("refused names \"README.TXT\" and \"Readme.txt\""), std::string::npos) << r.err;
        EXPECT_EQ(lines[3], "sfxpack: error: 3 refusals; rename these entries in the payload");
        EXPECT_EQ(ListTree(out), std::set<std::string>{});
    }
}

// The walk's own refusals (links that cannot be packed) are told with the
// refused names, each with its own way out, in a real run and a dry one.
TEST_F(Pipeline, LinksThatCannotBePackedAreToldWithTheRefusedNames) {
    // One bad name and three bad links give four refusals and, with the count, five lines.
    // /etc/passwd exists, so that link is refused for where it leads and not for a missing target;
    // gone.txt is never created.
    MakeTree(payload, {{"a:b", "x"}, {"sub/", ""}, {"z.txt", "x"}});
    fs::create_symlink("/etc/passwd", payload / "outside");
    fs::create_symlink("sub", payload / "to-folder");
    fs::create_symlink("gone.txt", payload / "dangling");
    for (const char* mode : {"", "--dry-run"}) {
        SCOPED_TRACE(mode);
        const CommandResult r = pack(std::string("--quiet ") + mode + " --dir " + Quote(payload));
        EXPECT_EQ(r.exitCode, 1);
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 5u) << r.err;
        for (const char* said : {"outside the payload folder", "leads to the folder", "which does not exist",
                                 "refused name \"a:b\""})
            EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
        EXPECT_EQ(lines[4], "sfxpack: error: 4 refusals; mend these entries in the payload");
        EXPECT_EQ(ListTree(out), std::set<std::string>{});
    }
}

TEST_F(Pipeline, DryRunChecksAsPackDoesAndWritesNothing) {
    MakeTree(payload, {{"docs/a.txt", "12345"}, {"empty/", ""}});
    // Given as --stub at the end of this test, in a command spelled out in full because packer()
    // always passes the fixture stub.
    fs::create_directories(scratch.path() / "stub-folder");
    struct Case {
        const char* label;
        std::string extra;
        int exitCode;
        const char* said;
    };
    // The 4 entries are Marvix.exe, docs/, docs/a.txt and empty/. Of the 19 bytes 5 come from
    // a.txt, which leaves 14 for Marvix.exe, so a change to what MakeTree writes there changes
    // this number. The last case passes out as the payload, and the installer path lies in it.
    const Case cases[] = {
        {"a good payload", "--dir " + Quote(payload), 0, "sfxpack: dry run: 4 entries, 19 bytes; nothing written"},
        {"a missing payload", "--dir " + Quote(scratch.path() / "gone"), 1, "does not exist"},
        {"an output inside the payload", "--dir " + Quote(out), 1, "inside the payload folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CommandResult r = pack("--dry-run " + c.extra);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(ListTree(out), std::set<std::string>{});
    }
    // The stub is judged as for a real run.
    const CommandResult stub = RunShell(Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") +
                                        " pack --dry-run --stub " + Quote(scratch.path() / "stub-folder") +
                                        " --dir " + Quote(payload) + " -o " + Quote(installer));
    EXPECT_EQ(stub.exitCode, 1);
    EXPECT_NE(stub.err.find("is a folder"), std::string::npos) << stub.err;
    EXPECT_EQ(ListTree(out), std::set<std::string>{});
}

TEST_F(Pipeline, StrictRefusesWhatOtherwiseOnlyWarns) {
    // MakeTree would add the inner setup, so these two folders are made by hand. The first holds
    // just a folder, which does not count as a file.
    fs::create_directories(scratch.path() / "empty/sub");
    fs::create_directories(scratch.path() / "nosetup");
    WriteFileBytes(scratch.path() / "nosetup/readme.txt", "x");
    MakeTree(scratch.path() / "zipped", {});
    WriteFileBytes(scratch.path() / "zipped/readme.txt", "x");
    // zip runs inside the folder so that the entry is named readme.txt with no path before it.
    // Only that file is archived; the Marvix.exe from MakeTree stays out.
    ASSERT_EQ(RunShell("cd " + Quote(scratch.path() / "zipped") + " && zip -q " +
                       Quote(scratch.path() / "nosetup.zip") + " readme.txt")
                  .exitCode,
              0);
    struct Case {
        const char* label;
        std::string source;
        const char* warning;
    };
    const Case cases[] = {
        {"an empty payload", "--dir " + Quote(scratch.path() / "empty"), "the payload holds no files"},
        {"no inner setup", "--dir " + Quote(scratch.path() / "nosetup"), "no \"marvix.exe\" at the root"},
        {"an archive without the inner setup", "--zip " + Quote(scratch.path() / "nosetup.zip"),
         "no \"marvix.exe\" at the root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CommandResult warned = pack("--quiet " + c.source);
        EXPECT_EQ(warned.exitCode, 0) << warned.err;
        EXPECT_TRUE(warned.err.starts_with(std::string("sfxpack: warning: ") + c.warning)) << warned.err;
        // The run that only warned has written an installer. It has to go before the strict run,
        // or the check that out is empty would fail.
        fs::remove(installer);
        const CommandResult strict = pack("--quiet --strict " + c.source);
        EXPECT_EQ(strict.exitCode, 1);
        EXPECT_TRUE(strict.err.starts_with(std::string("sfxpack: error: ") + c.warning)) << strict.err;
        EXPECT_NE(strict.err.find("(refused with --strict)"), std::string::npos) << strict.err;
        EXPECT_EQ(ListTree(out), std::set<std::string>{});
    }
}

TEST_F(Pipeline, ExcludeLeavesOutMatchingEntriesAndWhatIsBelowThemAndCountsThem) {
    MakeTree(payload, {{"bin/app.exe", "a"}, {"bin/app.PDB", "p"}, {"bin/x64/lib.pdb", "p"}, {"obj/x.o", "o"},
                       {"src/obj/y.o", "o"}, {"keep.txt", "k"}});
    // Nothing below an excluded folder is looked at, not even a link that
    // would be refused.
    fs::create_symlink("/etc/passwd", payload / "obj" / "passwd");
    // The 6 kept entries are Marvix.exe, bin/, bin/app.exe, bin/x64/, keep.txt and src/. The first
    // pattern takes app.PDB and lib.pdb, so letter case is ignored; the second takes obj and
    // src/obj. An excluded folder counts once, whatever it holds: x.o, y.o and the link are in no
    // count.
    const CommandResult r = pack("--exclude '*.pdb' --exclude obj --dir " + Quote(payload));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("6 entries (4 left out by --exclude: 2 by \"*.pdb\", 2 by \"obj\")"), std::string::npos)
        << r.err;
    const fs::path zip = scratch.path() / "inflated.zip";
    ASSERT_EQ(PeAndZipTool("inflate " + Quote(installer) + " " + Quote(zip)).exitCode, 0);
    // The names come from the archive inside the installer, not from the packer's own report. Each
    // is the text after the last space of a listing line, which works because no name in this
    // payload has a space.
    std::set<std::string> names;
    for (const std::string& line : Lines(PeAndZipTool("list " + Quote(zip)).out))
        names.insert(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(names, (std::set<std::string>{"Marvix.exe", "bin/", "bin/app.exe", "bin/x64/", "keep.txt", "src/"}))
        << r.err;
}

// A pattern that matches nothing most likely lets through what it was
// meant to keep out: it is named, and refused with --strict.
TEST_F(Pipeline, ExcludesThatMatchNothingAreNamedAndRefusedWithStrict) {
    MakeTree(payload, {{"obj/x.o", "o"}, {"keep.txt", "k"}});
    // ./obj is taken as obj and leaves out one entry, so just the other two patterns match
    // nothing. The single quotes hand the trailing backslash to the packer as it stands.
    const std::string excludes = "--exclude ./obj --exclude nomatch --exclude 'debug\\' --dir " + Quote(payload);
    const CommandResult warned = pack("--quiet " + excludes);
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_EQ(Lines(warned.err),
              (std::vector<std::string>{
                  "sfxpack: warning: --exclude \"nomatch\" matched nothing in " + payload.string() +
                      "; mend the pattern or drop it",
                  "sfxpack: warning: --exclude \"debug\\\" matched nothing in " + payload.string() +
                      "; mend the pattern or drop it"}));
    fs::remove(installer);
    const CommandResult json = pack("--json --strict " + excludes);
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_NE(json.err.find("(refused with --strict)"), std::string::npos) << json.err;
    EXPECT_NE(json.err.find("sfxpack: error: 2 refusals"), std::string::npos) << json.err;
    std::map<std::string, std::string> m = members(json.out);
    // The counts are reported for a refused run as well. Four backslashes in this literal are two
    // in the JSON text, which stand for the one in the pattern.
    EXPECT_EQ(m["excludes"], "[{\"pattern\": \"./obj\", \"left_out\": 1}, {\"pattern\": \"nomatch\", \"left_out\": 0}, "
                             "{\"pattern\": \"debug\\\\\", \"left_out\": 0}]");
    EXPECT_EQ(m["error.class"], "\"refused\"");
    EXPECT_EQ(ListTree(out), std::set<std::string>{});
}

// One run names all there is to mend: every clash of letter case and
// every file this user may not read, in a real run and a dry one.
TEST_F(Pipeline, EveryClashAndEveryUnreadableFileIsNamedInOneRun) {
    // Three pairs, three refusals. Z exists only as the parent of Z/a, and its clash with the file
    // z shows that folders and files are compared with each other.
    MakeTree(payload, {{"README", "x"}, {"readme", "x"}, {"x.TXT", "x"}, {"X.txt", "x"}, {"Z/a", "x"}, {"z", "x"}});
    for (const char* mode : {"", "--dry-run"}) {
        SCOPED_TRACE(mode);
        const CommandResult r = pack(std::string("--quiet ") + mode + " --dir " + Quote(payload));
        EXPECT_EQ(r.exitCode, 1);
        for (const char* said : {"\"README\" and \"readme\"", "\"X.txt\" and \"x.TXT\"", "\"Z/\" and \"z\"",
                                 "sfxpack: error: 3 refusals"})
            EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
    }
    // Permission bits do not stop root, so the rest needs a way to run the packer without
    // privileges. GTEST_SKIP returns from the test here, after the clash checks have run.
    if (!Unprivileged().available) GTEST_SKIP() << Unprivileged().reason;
    // The clashing names have to go, or they would be refused too and the count of 2 below would
    // not hold.
    fs::remove_all(payload);
    MakeTree(payload, {{"a.txt", "a"}, {"b/c.txt", "c"}, {"d.txt", "d"}});
    fs::permissions(payload / "a.txt", fs::perms::none);
    fs::permissions(payload / "b/c.txt", fs::perms::none);
    // The copy puts the stub inside the folder given to HandOver, which comes after the last file
    // is made so that it finds the whole tree.
    fs::copy_file(StubFixture("stub-append.exe"), scratch.path() / "stub.exe");
    HandOver(scratch.path());
    for (const char* mode : {"", "--dry-run"}) {
        SCOPED_TRACE(mode);
        const CommandResult r = RunShell(Unprivileged().prefix +
                                         Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " pack --stub " +
                                         Quote(scratch.path() / "stub.exe") + " -o " + Quote(installer) +
                                         " --quiet " + mode + " --dir " + Quote(payload));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("cannot read " + (payload / "a.txt").string() + ": Permission denied"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("cannot read " + (payload / "b/c.txt").string() + ": Permission denied"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("sfxpack: error: 2 refusals; make these files readable"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(installer));
    }
    for (const auto& item : fs::recursive_directory_iterator(scratch.path()))
        fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add);
}

// A release's records: the manifest lists what --json lists, and the same
// list as inspect reads it back from the installer.
TEST_F(Pipeline, TheManifestListsWhatInspectReadsBack) {
    MakeTree(payload, {{"docs/a.txt", "a"}, {"Grüße/b.bin", std::string(70000, 'b')}, {"empty/", ""}});
    const fs::path manifest = out / "Setup.manifest.json";
    const CommandResult r = pack("--json --manifest " + Quote(manifest) + " --dir " + Quote(payload));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    WriteFileBytes(scratch.path() / "pack.json", r.out);
    WriteFileBytes(scratch.path() / "inspect.json",
                   Sfxpack("inspect --json " + Quote(installer)).out);
    // The lists are compared after parsing, so spacing and key order do not matter, but the order
    // of the entries does: byte order of the full name, where capitals come before small letters,
    // so Marvix.exe stands before docs/. sys.argv[2] is the manifest's path.
    WriteFileBytes(scratch.path() / "compare.py", R"(import json, sys
p, m, i = (json.load(open(f)) for f in sys.argv[1:])
assert p["entries"] == m["entries"] == i["entries"], (p, m, i)
assert [e["name"] for e in m["entries"]] == ["Grüße/", "Grüße/b.bin", "Marvix.exe", "docs/", "docs/a.txt",
                                             "empty/"], m
assert m["schema"] == p["schema"] == i["schema"] == 1
assert m["sha256"] == p["sha256"] and m["bytes"] == p["bytes"] and p["manifest"] == sys.argv[2]
assert m["file_version"] == i["file_version"] and m["product_version"] == i["product_version"]
)");
    const CommandResult compared =
        RunShell("/usr/bin/python3 " + Quote(scratch.path() / "compare.py") + " " +
                 Quote(scratch.path() / "pack.json") + " " + Quote(manifest) + " " +
                 Quote(scratch.path() / "inspect.json"));
    EXPECT_EQ(compared.exitCode, 0) << compared.err;
    const std::string sum = RunShell("sha256sum " + Quote(installer)).out.substr(0, 64);
    EXPECT_NE(ReadFileBytes(manifest).find(sum), std::string::npos);
    EXPECT_EQ(ListTree(out), (std::set<std::string>{"Setup.exe", "Setup.manifest.json"}));
}

// What a build tool needs to rebuild the installer: every file and folder
// it was made from, the stub included, in make's syntax.
TEST_F(Pipeline, TheDepfileNamesEveryInputAndEveryFolder) {
    // The space in the first name would split it in two for make, so the depfile has to escape it.
    // The obj folder is there to be excluded.
    MakeTree(payload, {{"a b.txt", "a"}, {"sub/c.txt", "c"}, {"obj/x.o", "o"}});
    const fs::path depfile = out / "Setup.d";
    const CommandResult r = pack("--quiet --exclude obj --depfile " + Quote(depfile) + " --dir " + Quote(payload));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = ReadFileBytes(depfile);
    EXPECT_TRUE(text.starts_with(installer.string() + ":")) << text;
    const std::string root = payload.string();
    // Folders are listed because adding or removing a file changes the time of its folder and not
    // that of a listed file. Each input has its own line, indented by two spaces; a backslash
    // continues the rule on all but the last, hence the two accepted endings.
    for (const std::string& input : {StubFixture("stub-append.exe").string(), root, root + "/a\\ b.txt",
                                     root + "/sub", root + "/sub/c.txt", root + "/Marvix.exe"})
        EXPECT_TRUE(text.find("  " + input + " \\\n") != std::string::npos || text.ends_with("  " + input + "\n"))
            << input << "\n" << text;
    // An excluded file does not go into the installer, so a change to it must not cause a rebuild.
    EXPECT_EQ(text.find("x.o"), std::string::npos) << text;
}

}  // namespace
}  // namespace sfxpack::testing
