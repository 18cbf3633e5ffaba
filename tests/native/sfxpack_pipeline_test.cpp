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

class Pipeline : public ::testing::Test {
protected:
    ScratchFolder scratch;
    fs::path payload = scratch.path() / "payload";
    fs::path out = scratch.path() / "out";
    fs::path installer = out / "Setup.exe";

    void SetUp() override { fs::create_directories(out); }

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
            const std::size_t space = line.find(' ');
            m[line.substr(0, space)] = line.substr(space + 1);
        }
        return m;
    }
};

TEST_F(Pipeline, JsonIsOneObjectOnSuccessAndOnFailureWithTheErrorsClass) {
    MakeTree(payload, {{"docs/a.txt", "a"}});
    MakeTree(scratch.path() / "bad", {{"a:b", "x"}});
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
    const Case cases[] = {
        {"packed", packer() + " --json --file-version 1.2.3 --dir " + Quote(payload), 0, nullptr, ""},
        {"refused", packer() + " --json --dir " + Quote(scratch.path() / "bad"), 1, "refused", "refused name"},
        {"usage", packer() + " --json --jobs 0 --dir " + Quote(payload), 2, "usage", "--jobs needs"},
        {"system", "trap '' XFSZ; ulimit -f 512; " + packer() + " --json --dir " + Quote(scratch.path() / "large"), 3,
         "system", "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(installer);
        const CommandResult r = RunShell(c.command);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        std::map<std::string, std::string> m = members(r.out);
        EXPECT_EQ(m["output"], "\"" + installer.string() + "\"");
        EXPECT_EQ(m["dry_run"], "false");
        if (!c.errorClass) {
            EXPECT_EQ(m["result"], "\"ok\"");
            EXPECT_EQ(m["error"], "null");
            EXPECT_EQ(m["entries"], "3");  // Marvix.exe, docs/, docs/a.txt
            EXPECT_EQ(m["bytes"], std::to_string(fs::file_size(installer)));
            const std::string sum = RunShell("sha256sum " + Quote(installer)).out.substr(0, 64);
            EXPECT_EQ(m["sha256"], "\"" + sum + "\"");
            EXPECT_EQ(m["file_version"], "\"1.2.3.0\"");
            EXPECT_NE(m["product_version"], "null");
            EXPECT_EQ(m["warnings"], "[]");
        } else {
            EXPECT_EQ(m["result"], "\"error\"");
            EXPECT_EQ(m["error.class"], std::string("\"") + c.errorClass + "\"");
            EXPECT_EQ(m["error.exit_code"], std::to_string(c.exitCode));
            EXPECT_NE(m["error.message"].find(c.message), std::string::npos) << m["error.message"];
            EXPECT_EQ(m["bytes"], "null");
            EXPECT_EQ(m["sha256"], "null");
            EXPECT_EQ(ListTree(out), std::set<std::string>{});
            // The log still gets its error line.
            EXPECT_NE(r.err.find("sfxpack: error: "), std::string::npos) << r.err;
        }
    }
}

TEST_F(Pipeline, JsonCountsWhatTheExcludesLeftOutApartFromTheEntries) {
    MakeTree(payload, {{"docs/a.txt", "a"}, {"docs/a.pdb", "p"}, {"b.pdb", "p"}});
    const CommandResult r = pack("--json --dry-run --exclude '*.pdb' --dir " + Quote(payload));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> m = members(r.out);
    EXPECT_EQ(m["entries"], "3");  // Marvix.exe, docs/, docs/a.txt
    EXPECT_EQ(m["left_out"], "2");
}

TEST_F(Pipeline, EveryRefusedNameIsToldOnALineOfItsOwnThenTheCount) {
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
    fs::create_directories(scratch.path() / "stub-folder");
    struct Case {
        const char* label;
        std::string extra;
        int exitCode;
        const char* said;
    };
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
    fs::create_directories(scratch.path() / "empty/sub");
    fs::create_directories(scratch.path() / "nosetup");
    WriteFileBytes(scratch.path() / "nosetup/readme.txt", "x");
    MakeTree(scratch.path() / "zipped", {});
    WriteFileBytes(scratch.path() / "zipped/readme.txt", "x");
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
    const CommandResult r = pack("--exclude '*.pdb' --exclude obj --dir " + Quote(payload));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("6 entries (4 left out by --exclude)"), std::string::npos) << r.err;
    const fs::path zip = scratch.path() / "inflated.zip";
    ASSERT_EQ(PeAndZipTool("inflate " + Quote(installer) + " " + Quote(zip)).exitCode, 0);
    std::set<std::string> names;
    for (const std::string& line : Lines(PeAndZipTool("list " + Quote(zip)).out))
        names.insert(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(names, (std::set<std::string>{"Marvix.exe", "bin/", "bin/app.exe", "bin/x64/", "keep.txt", "src/"}))
        << r.err;
}

}  // namespace
}  // namespace sfxpack::testing
