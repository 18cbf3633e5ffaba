// A payload the packer cannot read in full stops it: the folder walk once
// ended quietly at an unreadable folder and packed what it had reached, so
// the missing entries showed nowhere. Run as a user that the modes bind.
#include <gtest/gtest.h>

#include <fstream>

#include "sfxpack_harness.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ListTree;
using sfx::testing::ReadFileBytes;
using sfx::testing::ScratchFolder;

struct Unreadable {
    const char* label;
    const char* locked;  // relative path; a folder ends with "/"
};

TEST(Unreadable, FolderOrFileStopsThePackWithItsPathAndLeavesTheOutputAlone) {
    if (!Unprivileged().available) GTEST_SKIP() << Unprivileged().reason;
    // Entries sort as "0-locked/" < "Marvix.exe" < "m/" < "n-locked/" < "z-locked/".
    const Unreadable cases[] = {
        {"folder sorted first", "0-locked/"},
        {"folder in the middle", "n-locked/"},
        {"folder sorted last", "z-locked/"},
        {"folder deeper down", "m/deep-locked/"},
        {"file", "m/locked.bin"},
    };
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder scratch;
        const fs::path payload = scratch.path() / "payload";
        const std::string locked = c.locked;
        const bool folder = locked.back() == '/';
        MakeTree(payload, {{"m/a.txt", "a"}, {"z-after/b.txt", "b"}});
        const fs::path lockedPath = payload / locked;
        if (folder) {
            MakeTree(lockedPath, {{"inside.txt", "never packed"}});
        } else {
            std::ofstream(lockedPath) << "never packed";
        }
        const fs::path out = scratch.path() / "out";
        fs::create_directories(out);
        std::ofstream(out / "Setup.exe") << "the previous installer";
        fs::copy_file(StubFixture("stub-append.exe"), scratch.path() / "stub.exe");
        HandOver(scratch.path());
        fs::permissions(lockedPath, fs::perms::none);

        const CommandResult r = SfxpackUnprivileged("pack --quiet --stub " + Quote(scratch.path() / "stub.exe") +
                                                    " --dir " + Quote(payload) + " -o " + Quote(out / "Setup.exe"));
        fs::permissions(lockedPath, fs::perms::owner_all);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        const std::string shown = (payload / locked).parent_path().string();
        const std::string expected = std::string("cannot read ") + (folder ? "the folder " : "") +
                                     (folder ? shown : lockedPath.string()) + ": Permission denied";
        EXPECT_NE(r.err.find(expected), std::string::npos) << expected << "\n" << r.err;
        EXPECT_NE(r.err.find("make it readable"), std::string::npos) << r.err;
        EXPECT_EQ(ListTree(out), std::set<std::string>{"Setup.exe"});
        EXPECT_EQ(ReadFileBytes(out / "Setup.exe"), "the previous installer");
    }
}

// The folder walk finds an unreadable folder, but only opening a file shows
// that it cannot be read: a dry run opens every file that pack would read.
TEST(Unreadable, ADryRunOpensEveryFile) {
    if (!Unprivileged().available) GTEST_SKIP() << Unprivileged().reason;
    ScratchFolder scratch;
    const fs::path payload = scratch.path() / "payload";
    MakeTree(payload, {{"m/a.txt", "a"}, {"m/locked.bin", "never packed"}});
    fs::copy_file(StubFixture("stub-append.exe"), scratch.path() / "stub.exe");
    HandOver(scratch.path());
    fs::permissions(payload / "m/locked.bin", fs::perms::none);
    const CommandResult r = SfxpackUnprivileged("pack --dry-run --quiet --stub " + Quote(scratch.path() / "stub.exe") +
                                                " --dir " + Quote(payload) + " -o " + Quote(scratch.path() / "Setup.exe"));
    fs::permissions(payload / "m/locked.bin", fs::perms::owner_all);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("cannot read " + (payload / "m/locked.bin").string() + ": Permission denied"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(scratch.path() / "Setup.exe"));
}

}  // namespace
}  // namespace sfxpack::testing
