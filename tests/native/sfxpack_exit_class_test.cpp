// The exit status a script reads: 1 when the input was refused, 2 for the
// command line, 3 when the system failed, whatever the message says.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <new>
#include <random>

#include "package/errors.h"
#include "sfxpack_harness.h"
#include "tools/sfxpack/console/error_line.h"
#include "tools/sfxpack/console/exit_class.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/console/usage_error.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ListTree;
using sfx::testing::ScratchFolder;

TEST(ExitClass, FollowsTheErrorsTypeAndForAFileWhatWasDoneAndWhy) {
    struct Case {
        const char* label;
        std::function<std::unique_ptr<std::exception>()> error;
        ExitClass expected;
    };
    const auto file = [](const char* action, int error) {
        return [=] { return std::make_unique<FileError>(action, "p/a.txt", ErrnoCode(error)); };
    };
    const Case cases[] = {
        {"a refusal", [] { return std::make_unique<sfx::Error>("refused name"); }, ExitClass::Refused},
        {"an archive the reader refuses", [] { return std::make_unique<sfx::ZipError>("bad"); }, ExitClass::Refused},
        {"a cut input", [] { return std::make_unique<sfx::StreamReadError>(); }, ExitClass::Refused},
        {"a usage error", [] { return std::make_unique<UsageError>("unknown option"); }, ExitClass::Usage},
        {"payload file unreadable", file("read", EACCES), ExitClass::Refused},
        {"payload file gone", file("read", ENOENT), ExitClass::Refused},
        {"stub not there", file("open the stub", ENOENT), ExitClass::Refused},
        {"payload file on a failing disk", file("read", EIO), ExitClass::SystemFailed},
        {"output on a full disk", file("write", ENOSPC), ExitClass::SystemFailed},
        {"output folder not writable", file("create", EACCES), ExitClass::SystemFailed},
        {"target folder not writable", file("create the target folder", EACCES), ExitClass::SystemFailed},
        {"seek failing", file("seek in", EIO), ExitClass::SystemFailed},
        // A seek first writes out what is buffered: a denied write is the machine's
        // (on Windows a locked range gives EACCES).
        {"seek failing on a denied write", file("seek in", EACCES), ExitClass::SystemFailed},
        {"an input the packer itself finds at fault",
         [] { return std::make_unique<FileError>("read", "p/a.txt", "changed while it was packed"); },
         ExitClass::Refused},
        {"the packer's own file fault",
         [] { return std::make_unique<FileError>("create", "Setup.exe", "no free temporary name"); },
         ExitClass::SystemFailed},
        {"a write the stub's code made", [] { return std::make_unique<sfx::StreamWriteError>("disk full"); },
         ExitClass::SystemFailed},
        {"a file the stub's code cannot create", [] { return std::make_unique<sfx::FileCreateError>("x", "denied"); },
         ExitClass::SystemFailed},
        {"a file the stub's code cannot open", [] { return std::make_unique<sfx::FileOpenError>("x", "denied"); },
         ExitClass::Refused},
        {"out of memory", [] { return std::make_unique<std::bad_alloc>(); }, ExitClass::SystemFailed},
    };
    for (const Case& c : cases) EXPECT_EQ(ExitClassOf(*c.error()), c.expected) << c.label;
    // A way out added to the message keeps the class.
    EXPECT_EQ(ExitClassOf(FileError(FileError("write", "o", ErrnoCode(ENOSPC)), "free some space")),
              ExitClass::SystemFailed);
    EXPECT_EQ(ExitClassOf(FileError("read", "o", FileError("open", "o", ErrnoCode(EACCES)))), ExitClass::Refused);
}

// The standard library's own text says nothing to a user.
TEST(ExitClass, OutOfMemoryIsToldInWordsAndIsTheSystems) {
    const std::bad_alloc error;
    EXPECT_EQ(MessageOf(error), "out of memory; close other programs, or pack with fewer --jobs");
    EXPECT_EQ(ExitClassOf(error), ExitClass::SystemFailed);
    EXPECT_EQ(MessageOf(sfx::Error("as it is")), "as it is");
}

// A run of the packer ends with the class of what stopped it; an output
// cut off by the file size limit stands for a full disk.
TEST(ExitClass, ThePackersStatusTellsAPayloadProblemFromAFullDisk) {
    ScratchFolder scratch;
    // Random bytes, so that the installer stays as large as the payload.
    std::mt19937 random(29);
    std::string noise(3 << 20, 0);
    for (char& c : noise) c = static_cast<char>(random());
    MakeTree(scratch.path() / "p", {{"big.bin", noise}, {"a:b", "x"}});
    MakeTree(scratch.path() / "good", {{"big.bin", noise}});
    const std::string packer = Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " pack --quiet --stub " +
                               Quote(StubFixture("stub-append.exe")) + " -o " + Quote(scratch.path() / "out/Setup.exe");
    fs::create_directories(scratch.path() / "out");
    struct Case {
        const char* label;
        std::string command;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"refused name", packer + " --dir " + Quote(scratch.path() / "p"), 1, "refused name \"a:b\""},
        {"usage", packer + " --dir " + Quote(scratch.path() / "p") + " --jobs 0", 2, "--jobs needs a number"},
        // An ignored SIGXFSZ makes the write fail with EFBIG instead of ending the run.
        {"file size limit", "trap '' XFSZ; ulimit -f 1024; " + packer + " --dir " + Quote(scratch.path() / "good"), 3,
         "cannot write " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CommandResult r = RunShell(c.command);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ListTree(scratch.path() / "out"), std::set<std::string>{});
    }
}

}  // namespace
}  // namespace sfxpack::testing
