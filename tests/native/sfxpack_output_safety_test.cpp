// What pack writes to and extract writes into: only a regular file is
// replaced by -o, an entry is never written through a link or into
// something that is no regular file, and output that does not arrive
// (standard output lost, a file size limit, a folder the user cannot
// write to) fails the run with the system's class.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "sfxpack_harness.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ListTree;
using sfx::testing::ReadFileBytes;
using sfx::testing::ScratchFolder;
using sfx::testing::WriteFileBytes;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class OutputSafety : public ::testing::Test {
protected:
    ScratchFolder scratch;
    fs::path payload = scratch.path() / "payload";
    fs::path installer = scratch.path() / "Setup.exe";

    void SetUp() override {
        MakeTree(payload, {{"data.bin", std::string(300000, 'd')}, {"sub/a.txt", "a"}});
        const CommandResult r = Sfxpack("pack --quiet " + packArguments(installer));
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    std::string packArguments(const fs::path& output) const {
        return "--stub " + Quote(StubFixture("stub-append.exe")) + " --dir " + Quote(payload) + " -o " + Quote(output);
    }
};

mode_t typeOf(const fs::path& path) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

TEST_F(OutputSafety, OutputThatIsNoRegularFileIsRefusedAndKept) {
    const fs::path folder = scratch.path() / "out";
    fs::create_directory(folder);
    WriteFileBytes(folder / "real.exe", "the link's target");
    fs::create_symlink("real.exe", folder / "link.exe");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A device of its own where that is allowed, so that a fault cannot
    // replace the machine's /dev/null.
    fs::path device = "/dev/null";
    if (mknod((folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) device = folder / "null";
    struct Case {
        fs::path output;
        const char* told;
        mode_t type;
    };
    const Case cases[] = {
        {folder / "link.exe", "is a link, which packing would replace; give -o a regular file, or the link's target "
                              "itself", S_IFLNK},
        {folder / "fifo", "is a fifo", S_IFIFO},
        {folder / "socket", "is a socket", S_IFSOCK},
        {device, "is a device", S_IFCHR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.string());
        const CommandResult r = Sfxpack("pack --quiet " + packArguments(c.output));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(contains(r.err, "the output " + c.output.string() + " " + c.told)) << r.err;
        EXPECT_EQ(typeOf(c.output), c.type);
    }
    close(listening);
    EXPECT_EQ(ReadFileBytes(folder / "real.exe"), "the link's target");
    // Nothing beside them either.
    std::set<std::string> expected{"fifo", "link.exe", "real.exe", "socket"};
    if (device != "/dev/null") expected.insert("null");
    EXPECT_EQ(ListTree(folder), expected);
}

// As a linker makes its output: executable as far as the umask allows.
TEST_F(OutputSafety, InstallersModeFollowsTheUmask) {
    for (const auto& [mask, mode] : {std::pair{"022", 0755}, {"027", 0750}, {"077", 0700}}) {
        SCOPED_TRACE(mask);
        const fs::path output = scratch.path() / (std::string("m") + mask + ".exe");
        const CommandResult r = Sfxpack("--version >/dev/null; umask " + std::string(mask) + "; " +
                                        Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " pack --quiet " +
                                        packArguments(output));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        struct stat st{};
        ASSERT_EQ(stat(output.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(mode));
    }
}

// What a command writes to standard output must arrive; when it cannot, the
// run fails with the system's class and says so on standard error.
TEST_F(OutputSafety, LostStandardOutputFailsTheRun) {
    const std::string packer = Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack");
    const std::string commands[] = {
        "pack --quiet --json " + packArguments(scratch.path() / "json.exe"),
        "--help",
        "inspect " + Quote(installer),
        "extract " + Quote(installer) + " " + Quote(scratch.path() / "target"),
    };
    // A full device, a closed descriptor, a reader gone (with SIGPIPE
    // ignored, as build tools run their steps).
    const std::string sinks[] = {"%s >/dev/full", "%s >&-", "trap '' PIPE; { { sleep 0.2; %s; echo $? >&3; } | true; } 3>&1"};
    for (const std::string& command : commands) {
        for (std::string sink : sinks) {
            sink.replace(sink.find("%s"), 2, packer + " " + command);
            SCOPED_TRACE(sink);
            fs::remove_all(scratch.path() / "target");
            const CommandResult r = RunShell("(" + sink + ")");
            const int code = contains(sink, "echo $?") ? std::stoi(r.out) : r.exitCode;
            EXPECT_EQ(code, 3) << r.err;
            EXPECT_TRUE(contains(r.err, "sfxpack: error: cannot write to standard output")) << r.err;
        }
    }
}

// A file size limit fails the write that crosses it, as a full disk does:
// the message, the JSON, class 3, and no temporary file left.
TEST_F(OutputSafety, FileSizeLimitFailsTheRunWithTheSystemsClass) {
    MakeTree(scratch.path() / "large", {{"noise.bin", [] {
                                              std::string s(1 << 20, '\0');
                                              std::uint32_t v = 1;
                                              for (char& c : s) c = static_cast<char>((v = v * 1664525u + 1013904223u) >> 24);
                                              return s;
                                          }()}});
    const fs::path folder = scratch.path() / "limited";
    fs::create_directory(folder);
    const CommandResult r = RunShell("ulimit -f 256; " + Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") +
                                     " pack --quiet --json --stub " + Quote(StubFixture("stub-append.exe")) +
                                     " --dir " + Quote(scratch.path() / "large") + " -o " + Quote(folder / "Setup.exe"));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(contains(r.err, "sfxpack: error: cannot write " + (folder / "Setup.exe").string() + ": File too large"))
        << r.err;
    EXPECT_TRUE(contains(r.out, "\"class\": \"system\"")) << r.out;
    EXPECT_TRUE(fs::is_empty(folder));
}

// A dry run fails where pack would: a folder this user cannot write to.
TEST_F(OutputSafety, DryRunFailsLikePackInAFolderItCannotWrite) {
    if (!Unprivileged().available) GTEST_SKIP() << Unprivileged().reason;
    const fs::path folder = scratch.path() / "locked";
    fs::create_directory(folder);
    fs::copy_file(StubFixture("stub-append.exe"), scratch.path() / "stub.exe");
    HandOver(scratch.path());
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    for (const char* dryRun : {"", "--dry-run "}) {
        SCOPED_TRACE(dryRun);
        const CommandResult r = SfxpackUnprivileged("pack --quiet " + std::string(dryRun) + "--stub " +
                                                    Quote(scratch.path() / "stub.exe") + " --dir " + Quote(payload) +
                                                    " -o " + Quote(folder / "Setup.exe"));
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_TRUE(contains(r.err, "Permission denied; write the installer into a folder this user can write to"))
            << r.err;
    }
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(folder));
}

// "missing/../existing" is the existing folder, judged as such.
TEST_F(OutputSafety, ExtractJudgesTheTargetWithDotDotResolved) {
    const fs::path existing = scratch.path() / "existing";
    fs::create_directory(existing);
    WriteFileBytes(existing / "data.bin", "the user's");
    const CommandResult r =
        RunShell("cd " + Quote(scratch.path()) + " && " + Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") +
                 " extract " + Quote(installer) + " missing/../existing");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(contains(r.err, "the target missing/../existing is not empty")) << r.err;
    EXPECT_EQ(ReadFileBytes(existing / "data.bin"), "the user's");
    EXPECT_FALSE(fs::exists(scratch.path() / "missing"));
}

// Something planted in the target where an entry goes (another user may
// write to an empty target folder) is never written through, --force or
// not; a regular file there is replaced.
TEST_F(OutputSafety, ExtractNeverWritesThroughWhatStandsWhereAnEntryGoes) {
    const fs::path victim = scratch.path() / "victim";
    fs::create_directory(victim);
    WriteFileBytes(victim / "data.bin", "the victim's");
    struct Case {
        const char* label;
        const char* at;
        std::function<void(const fs::path&)> plant;
    };
    const Case cases[] = {
        {"a link to a file", "data.bin", [&](const fs::path& p) { fs::create_symlink(victim / "data.bin", p); }},
        {"a link to a folder", "sub", [&](const fs::path& p) { fs::create_directory_symlink(victim, p); }},
        {"a fifo", "data.bin", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path target = scratch.path() / "target";
        fs::remove_all(target);
        fs::create_directory(target);
        c.plant(target / c.at);
        const CommandResult r = Sfxpack("extract --force " + Quote(installer) + " " + Quote(target));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(contains(r.err, "at " + (target / c.at).string() + ", where the package puts an entry")) << r.err;
        EXPECT_FALSE(contains(r.err, "the installer would show")) << r.err;
        EXPECT_EQ(ListTree(victim), std::set<std::string>{"data.bin"});
        EXPECT_EQ(ReadFileBytes(victim / "data.bin"), "the victim's");
    }
    const fs::path target = scratch.path() / "target";
    fs::remove_all(target);
    fs::create_directory(target);
    WriteFileBytes(target / "data.bin", "old");
    ASSERT_EQ(Sfxpack("extract --force " + Quote(installer) + " " + Quote(target)).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(target / "data.bin"), std::string(300000, 'd'));
}

// A run that fails (here the package's stream) takes every level of the
// target it made with it.
TEST_F(OutputSafety, FailedExtractRemovesEveryLevelOfTheTargetItMade) {
    WriteFileBytes(scratch.path() / "garbage.bin", std::string(5000, 'g'));
    const fs::path broken = scratch.path() / "Broken.exe";
    ASSERT_EQ(Sfxpack("pack-raw --stub " + Quote(StubFixture("stub-append.exe")) + " --size 5000 --data " +
                      Quote(scratch.path() / "garbage.bin") + " -o " + Quote(broken))
                  .exitCode,
              0);
    const fs::path out = scratch.path() / "out";
    fs::create_directory(out);
    const CommandResult r = Sfxpack("extract " + Quote(broken) + " " + Quote(out / "a" / "b" / "c"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(fs::is_empty(out)) << ListTree(out).size();
}

}  // namespace
}  // namespace sfxpack::testing
