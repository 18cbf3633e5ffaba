// The packer's command line as build systems write it: response files,
// "--", "--option=value", lists of excludes from files, and the words that
// are refused because they cannot mean what they seem to.
#include <gtest/gtest.h>

#include "sfxpack_harness.h"
#include "tools/sfxpack/console/argument_list.h"
#include "tools/sfxpack/console/usage_error.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ScratchFolder;
using sfx::testing::WriteFileBytes;

const OptionNames kNames{{"--quiet", "--json"}, {"-o", "--dir", "--exclude"}};

TEST(ArgumentList, ResponseFilesDashDashAndEqualsReadAsTheToolsReadThem) {
    ScratchFolder scratch;
    // A BOM, CRLF, a blank line, an option and its value on lines of their
    // own, and a response file that names another.
    WriteFileBytes(scratch.path() / "inner.rsp", "--exclude\n*.pdb\n");
    WriteFileBytes(scratch.path() / "outer.rsp", "\xEF\xBB\xBF--dir\r\nmy payload\r\n\r\n@" +
                                                     (scratch.path() / "inner.rsp").string() + "\r\n--quiet\r\n");
    const ArgumentList args({"@" + (scratch.path() / "outer.rsp").string(), "--exclude=obj/", "-o", "-x.exe", "--",
                             "--json", "@not-a-file"},
                            kNames);
    EXPECT_EQ(args.value("--dir"), "my payload");
    EXPECT_EQ(args.values("--exclude"), (std::vector<std::string>{"*.pdb", "obj/"}));
    EXPECT_EQ(args.value("-o"), "-x.exe");  // a value may start with "-"
    EXPECT_TRUE(args.flag("--quiet"));
    EXPECT_FALSE(args.flag("--json"));  // after "--" it is a word
    EXPECT_EQ(args.operands(2), (std::vector<std::string>{"--json", "@not-a-file"}));
}

TEST(ArgumentList, WhatIsWrongIsToldWhenTheOperandsAreAskedFor) {
    ScratchFolder scratch;
    WriteFileBytes(scratch.path() / "self.rsp", "@" + (scratch.path() / "self.rsp").string() + "\n");
    struct Case {
        std::vector<std::string> words;
        const char* said;
    };
    const Case cases[] = {
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--dir"}, "--dir needs a value"},
        {{"--output=x.exe"}, "unknown option --output"},
        {{"-json"}, "unknown option -json (write long options with two dashes)"},
        {{"@" + (scratch.path() / "gone.rsp").string()}, "cannot read the response file"},
        {{"@" + (scratch.path() / "self.rsp").string()}, "response files deep"},
        {{"a", "b"}, "wrong number of arguments (one too many: \"b\")"},
    };
    for (const Case& c : cases) {
        const ArgumentList args(c.words, kNames);
        try {
            args.operands(1);
            ADD_FAILURE() << c.said;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ArgumentList({"--dir", "a", "--dir=b"}, kNames).value("--dir"), UsageError);
}

class CommandLine : public ::testing::Test {
protected:
    ScratchFolder scratch;
    void SetUp() override {
        MakeTree(scratch.path() / "p", {{"docs/a.txt", "a"}, {"obj/x.o", "o"}, {"bin/app.pdb", "p"}});
        fs::copy_file(StubFixture("stub-append.exe"), scratch.path() / "stub.exe");
    }
    CommandResult run(const std::string& arguments) {
        return RunShell("cd " + Quote(scratch.path()) + " && " +
                        Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " " + arguments);
    }
};

TEST_F(CommandLine, ConventionsOfOtherToolsHold) {
    WriteFileBytes(scratch.path() / "excludes.txt", "\xEF\xBB\xBF# build output\r\n\r\n  obj/  \r\n*.pdb\r\n");
    WriteFileBytes(scratch.path() / "pack.rsp", "pack\n--stub=stub.exe\n--dir\np\n");
    struct Case {
        const char* label;
        std::string arguments;
        int exitCode;
        const char* said;  // on stdout for exit 0, else on stderr
    };
    const Case cases[] = {
        {"--opt=value and --exclude-from", "pack --stub=stub.exe --dir=p --output=a.exe --exclude-from=excludes.txt",
         0, ""},
        {"a response file in the command's place", "@pack.rsp -o b.exe --exclude obj --exclude '*.pdb'", 0, ""},
        {"-o -", "pack --stub stub.exe --dir p -o -", 2, "an installer is a file; give -o its file name"},
        {"inspect -", "inspect -", 2, "give its path instead of \"-\""},
        {"extract -", "extract - t", 2, "give its path instead of \"-\""},
        {"-h after a command", "pack -h", 0, "usage:"},
        {"--help after extract", "extract --help", 0, "usage:"},
        {"words after --version", "--version junk", 2, "--version takes no more words"},
        {"an exclude file that is not there", "pack --stub stub.exe --dir p -o c.exe --exclude-from gone.txt", 1,
         "cannot read the exclude file gone.txt: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CommandResult r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE((c.exitCode == 0 ? r.out : r.err).find(c.said), std::string::npos) << r.out << r.err;
        EXPECT_FALSE(fs::exists(scratch.path() / "-"));
    }
    // The file's patterns left out what the options' did.
    for (const char* installer : {"a.exe", "b.exe"}) {
        const CommandResult listed = run(std::string("inspect ") + installer);
        EXPECT_EQ(listed.out.find("obj/"), std::string::npos) << listed.out;
        EXPECT_EQ(listed.out.find("app.pdb"), std::string::npos) << listed.out;
        EXPECT_NE(listed.out.find("docs/a.txt"), std::string::npos) << listed.out;
    }
    // After "--" a word is a file, even one that looks like an option.
    fs::copy_file(scratch.path() / "a.exe", scratch.path() / "-a.exe");
    EXPECT_EQ(run("inspect --quiet -- -a.exe").exitCode, 0);
}

TEST_F(CommandLine, InspectAnswersAUsageErrorInJsonToo) {
    for (const char* arguments : {"inspect --json", "inspect --json --bogus x.exe", "inspect --json -"}) {
        SCOPED_TRACE(arguments);
        const CommandResult r = run(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(Lines(r.out).size(), 1u) << r.out;
        EXPECT_NE(r.out.find("\"result\": \"error\", \"error\": {\"class\": \"usage\", \"exit_code\": 2"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.err.find("sfxpack: error: "), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace sfxpack::testing
