// A packer stopped from outside (a closed terminal, Ctrl-C, kill, a closed
// pipe) leaves nothing behind: no hidden temporary file beside the output,
// no intermediate archive and no target folder of its own making, and it
// ends as killed by that signal, as a shell or a build tool expects.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <thread>

#include "sfxpack_harness.h"
#include "zip_fixtures.h"

extern char** environ;

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ListTree;
using sfx::testing::ScratchFolder;
using sfx::testing::WriteFileBytes;

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1};

// Starts the packer with its output thrown away, waits until `ready` (at
// most half a minute), sends `signal` and returns how the packer ended.
int stopMidway(const std::vector<std::string>& arguments, const std::function<bool()>& ready, int signal) {
    std::vector<std::string> all{(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack").string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Every signal at its default, whatever this test process inherited.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all_signals, none;
    sigfillset(&all_signals);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all_signals);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return -1;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    bool ended = false;
    while (!ended && !ready() && std::chrono::steady_clock::now() < deadline) {
        ended = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended) return status;
    kill(child, signal);
    while (waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() > deadline + std::chrono::seconds(30)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

std::string randomBytes(std::size_t size) {
    std::mt19937_64 random(7);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t v = random();
        std::memcpy(&bytes[i], &v, 8);
    }
    return bytes;
}

bool holdsAFileNamed(const fs::path& folder, const std::string& part, std::uintmax_t atLeast) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().find(part) != std::string::npos && it->is_regular_file(error) &&
            it->file_size(error) >= atLeast)
            return true;
    return false;
}

class Stop : public ::testing::Test {
protected:
    ScratchFolder scratch;
    fs::path out = scratch.path() / "out";

    void SetUp() override {
        fs::create_directory(out);
        // Incompressible, so that compressing it on one thread takes a while.
        MakeTree(scratch.path() / "big", {{"data.bin", randomBytes(96 << 20)}});
        // Many entries, which --pause unpacks 10 ms apart.
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < 600; ++i) files.push_back({"many/f" + std::to_string(i) + ".txt", "x"});
        MakeTree(scratch.path() / "small", files);
        const CommandResult r = Sfxpack("pack --quiet --stub " + Quote(StubFixture("stub-append.exe")) + " --dir " +
                                        Quote(scratch.path() / "small") + " -o " + Quote(scratch.path() / "Setup.exe"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
};

TEST_F(Stop, MidPackLeavesNoTemporaryFile) {
    for (const int signal : kSignals) {
        SCOPED_TRACE(strsignal(signal));
        const int status = stopMidway({"pack", "--quiet", "--jobs", "1", "--stub", StubFixture("stub-append.exe"),
                                       "--dir", (scratch.path() / "big").string(), "-o", (out / "Setup.exe").string()},
                                      [&] { return holdsAFileNamed(out, ".sfxpack-", 1 << 20); }, signal);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST_F(Stop, MidExtractLeavesNoArchiveAndNoFolderOfItsOwn) {
    for (const int signal : kSignals) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (existing ? ", into an empty folder" : ", into a new one"));
            const fs::path target = out / "target";
            if (existing) fs::create_directory(target);
            const int status = stopMidway({"extract", "--pause", (scratch.path() / "Setup.exe").string(),
                                           target.string()},
                                          [&] { return holdsAFileNamed(target / "many", ".txt", 0); }, signal);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            if (existing) {
                EXPECT_TRUE(fs::is_directory(target));
                EXPECT_FALSE(holdsAFileNamed(target, ".zip", 0));
                fs::remove_all(target);
            }
            EXPECT_TRUE(fs::is_empty(out)) << ListTree(out).size();
        }
    }
}

}  // namespace
}  // namespace sfxpack::testing
