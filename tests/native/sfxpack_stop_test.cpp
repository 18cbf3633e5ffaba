// A packer stopped from outside (a closed terminal, Ctrl-C, kill, a closed
// pipe) leaves nothing behind: no hidden temporary file beside the output,
// no intermediate archive and no target folder of its own making, and it
// ends as killed by that signal, as a shell or a build tool expects, and
// soon: every wait here has its own bound, far below the suite's.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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
using sfx::testing::ReadFileBytes;
using sfx::testing::ScratchFolder;
using sfx::testing::WriteFileBytes;
using Clock = std::chrono::steady_clock;

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};
// From the signal to the end, on a loaded machine.
constexpr auto kStopBound = std::chrono::seconds(10);

// Starts the packer with stdout on `out` (or thrown away), stderr thrown
// away and every signal at its default, whatever this test inherited.
pid_t start(const std::vector<std::string>& arguments, int out = -1) {
    std::vector<std::string> all{(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack").string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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
    return spawned == 0 ? child : -1;
}

struct Ending {
    bool inTime = false;
    int status = 0;
};

// How the child ended; killed, and not in time, past `bound`.
Ending awaitEnd(pid_t child, Clock::duration bound) {
    const auto deadline = Clock::now() + bound;
    Ending ending;
    while (waitpid(child, &ending.status, WNOHANG) != child) {
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &ending.status, 0);
            return ending;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ending.inTime = true;
    return ending;
}

// Waits until `ready` (at most half a minute; false when the child ended
// first), sends `signal` and returns how the packer ended.
Ending stopWhen(pid_t child, const std::function<bool()>& ready, int signal) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (!ready() && Clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) return {true, status};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, signal);
    return awaitEnd(child, kStopBound);
}

bool endedBy(const Ending& e, int signal) { return e.inTime && WIFSIGNALED(e.status) && WTERMSIG(e.status) == signal; }

std::string randomBytes(std::size_t size, unsigned seed = 7) {
    std::mt19937_64 random(seed);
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

// Every core busy for as long as it lives, so that the packer's threads
// and the stop's cleanup compete for time as on a loaded build machine.
class BusyMachine {
public:
    BusyMachine() {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            spinners_.emplace_back([this] {
                while (!done_) {
                }
            });
    }
    ~BusyMachine() {
        done_ = true;
        for (std::thread& t : spinners_) t.join();
    }

private:
    std::atomic<bool> done_{false};
    std::vector<std::thread> spinners_;
};

class Stop : public ::testing::Test {
protected:
    ScratchFolder scratch;
    fs::path out = scratch.path() / "out";
    fs::path installer = scratch.path() / "Setup.exe";

    void SetUp() override {
        fs::create_directory(out);
        // Incompressible, so that compressing it on one thread takes a while.
        MakeTree(scratch.path() / "big", {{"data.bin", randomBytes(96 << 20)}});
        // Many entries, which --pause unpacks 10 ms apart.
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < 600; ++i) files.push_back({"many/f" + std::to_string(i) + ".txt", "x"});
        MakeTree(scratch.path() / "small", files);
        const CommandResult r = Sfxpack("pack --quiet --stub " + Quote(StubFixture("stub-append.exe")) + " --dir " +
                                        Quote(scratch.path() / "small") + " -o " + Quote(installer));
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    pid_t extractSlowly(const fs::path& target, bool force = false) {
        std::vector<std::string> args{"extract", "--pause"};
        if (force) args.push_back("--force");
        args.push_back(installer.string());
        args.push_back(target.string());
        return start(args);
    }
};

TEST_F(Stop, MidPackLeavesNoTemporaryFile) {
    for (const int signal : kSignals) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = start({"pack", "--quiet", "--jobs", "1", "--stub", StubFixture("stub-append.exe"), "--dir",
                                   (scratch.path() / "big").string(), "-o", (out / "Setup.exe").string()});
        const Ending e = stopWhen(child, [&] { return holdsAFileNamed(out, ".sfxpack-", 1 << 20); }, signal);
        // A run that hangs once hangs for every signal: one bound is enough.
        ASSERT_TRUE(e.inTime);
        EXPECT_TRUE(endedBy(e, signal)) << e.inTime << " " << e.status;
        EXPECT_TRUE(fs::is_empty(out));
    }
}

// Into a new folder, a new nested one (of which all levels are the run's)
// and one that was there, empty.
TEST_F(Stop, MidExtractLeavesNoArchiveAndNoFolderOfItsOwn) {
    for (const int signal : kSignals) {
        for (const char* form : {"new", "nested", "existing"}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ", into a folder " + form);
            const bool existing = std::strcmp(form, "existing") == 0;
            const fs::path target = std::strcmp(form, "nested") == 0 ? out / "a" / "b" / "c" : out / "target";
            if (existing) fs::create_directory(target);
            const Ending e = stopWhen(
                extractSlowly(target), [&] { return holdsAFileNamed(target / "many", ".txt", 0); }, signal);
            ASSERT_TRUE(e.inTime);
            EXPECT_TRUE(endedBy(e, signal)) << e.inTime << " " << e.status;
            if (existing) {
                EXPECT_TRUE(fs::is_empty(target)) << ListTree(target).size();
                fs::remove_all(target);
            }
            EXPECT_TRUE(fs::is_empty(out)) << ListTree(out).size();
            fs::remove_all(out);
            fs::create_directory(out);
        }
    }
}

// At any moment of a run, with every core busy: the stop ends the run soon
// and leaves nothing it made, whatever it was making just then.
TEST_F(Stop, AtRandomMomentsOnABusyMachine) {
    MakeTree(scratch.path() / "medium", {{"data.bin", randomBytes(6 << 20, 11)}});
    const std::vector<std::string> pack{"pack", "--quiet", "--jobs", "2", "--stub", StubFixture("stub-append.exe"),
                                        "--dir", (scratch.path() / "medium").string(), "-o",
                                        (out / "Setup.exe").string()};
    const fs::path target = out / "a" / "b";
    const std::vector<std::string> extract{"extract", installer.string(), target.string()};
    const BusyMachine busy;
    // How long an unstopped run takes here, so that the stops fall all over it.
    const auto timed = [&](const std::vector<std::string>& args) {
        const auto begun = Clock::now();
        const Ending e = awaitEnd(start(args), std::chrono::seconds(60));
        EXPECT_TRUE(e.inTime && WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << e.status;
        fs::remove_all(out);
        fs::create_directory(out);
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count();
    };
    const std::int64_t spans[] = {timed(pack), timed(extract)};
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int run = 0; run < 40; ++run) {
        const bool extracting = run % 2 == 1;
        const int signal = kSignals[random() % std::size(kSignals)];
        const auto delay = std::chrono::microseconds(random() % (spans[extracting] + 1));
        SCOPED_TRACE(std::string(extracting ? "extract" : "pack") + ", " + strsignal(signal) + " after " +
                     std::to_string(delay.count()) + " us");
        const pid_t child = start(extracting ? extract : pack);
        std::this_thread::sleep_for(delay);
        kill(child, signal);
        const Ending e = awaitEnd(child, kStopBound);
        ASSERT_TRUE(e.inTime);
        // Done before the signal came, or stopped; never anything else.
        const bool done = WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0;
        ASSERT_TRUE(done || endedBy(e, signal)) << e.status;
        if (!done) {
            EXPECT_EQ(ListTree(out), std::set<std::string>{}) << "stopped";
        }
        fs::remove_all(out);
        fs::create_directory(out);
    }
}

// Another user who may rename entries in the target's parent exchanges the
// folder the run made for a third user's tree: the stop empties what it
// made, through the folder it holds, and leaves the tree now at its name.
TEST_F(Stop, RemovesTheFolderItMadeNotWhatHasItsNameNow) {
    const fs::path third = scratch.path() / "third";
    MakeTree(third, {{"keep.txt", "the third user's"}, {"sub/also.txt", "also"}});
    const fs::path target = out / "target";
    const Ending e = stopWhen(
        extractSlowly(target),
        [&] {
            if (!holdsAFileNamed(target / "many", ".txt", 0)) return false;
            fs::rename(target, out / "moved");
            fs::rename(third, target);
            return true;
        },
        SIGTERM);
    EXPECT_TRUE(endedBy(e, SIGTERM)) << e.status;
    EXPECT_EQ(ListTree(target), (std::set<std::string>{"Marvix.exe", "keep.txt", "sub/", "sub/also.txt"}));
    EXPECT_EQ(ReadFileBytes(target / "keep.txt"), "the third user's");
    EXPECT_EQ(ListTree(out / "moved"), std::set<std::string>{});
}

// A link put into the folder the run made is removed as the link.
TEST_F(Stop, NeverFollowsALinkInsideTheFolderItMade) {
    const fs::path victim = scratch.path() / "victim";
    MakeTree(victim, {{"keep.txt", "kept"}});
    const fs::path target = out / "target";
    const Ending e = stopWhen(
        extractSlowly(target),
        [&] {
            if (!holdsAFileNamed(target / "many", ".txt", 0)) return false;
            fs::create_directory_symlink(victim, target / "many" / "link");
            fs::create_directory_symlink(victim, target / "link");
            return true;
        },
        SIGTERM);
    EXPECT_TRUE(endedBy(e, SIGTERM)) << e.status;
    EXPECT_EQ(ListTree(victim), (std::set<std::string>{"Marvix.exe", "keep.txt"}));
    EXPECT_TRUE(fs::is_empty(out)) << ListTree(out).size();
}

// With --force over a folder that holds a file of the user's at the
// intermediate archive's name: the run replaced it, but it was never the
// run's, and a stop leaves it.
TEST_F(Stop, LeavesTheUsersFileAtTheArchivesName) {
    const fs::path target = out / "target";
    fs::create_directory(target);
    WriteFileBytes(target / "Setup.zip", "the user's");
    const Ending e =
        stopWhen(extractSlowly(target, true), [&] { return holdsAFileNamed(target / "many", ".txt", 0); }, SIGTERM);
    EXPECT_TRUE(endedBy(e, SIGTERM)) << e.status;
    EXPECT_EQ(ListTree(target), std::set<std::string>{"Setup.zip"});
}

// Not a stop, but the same slow run: a folder of the target that the run
// made is swapped for a link to another user's folder halfway. What comes
// after is refused before anything there is created or emptied, and the
// failed run takes the target with it, the link as the link.
using Swap = Stop;
TEST_F(Swap, AFolderSwappedForALinkHalfwayIsNeverWrittenThrough) {
    const fs::path victim = scratch.path() / "victim";
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 600; ++i) files.push_back({"f" + std::to_string(i) + ".txt", "the victim's"});
    MakeTree(victim, files);
    const std::set<std::string> before = ListTree(victim);
    const fs::path target = out / "target";
    const pid_t child = extractSlowly(target);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!holdsAFileNamed(target / "many", ".txt", 0) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    fs::rename(target / "many", target / "many.real");
    fs::create_directory_symlink(victim, target / "many");
    const Ending e = awaitEnd(child, std::chrono::seconds(30));
    EXPECT_TRUE(e.inTime && WIFEXITED(e.status) && WEXITSTATUS(e.status) == 1) << e.status;
    EXPECT_EQ(ListTree(victim), before);
    for (const auto& [name, content] : files) ASSERT_EQ(ReadFileBytes(victim / name), content) << name;
    EXPECT_TRUE(fs::is_empty(out)) << ListTree(out).size();
}

// Once the installer is in place the run is done: a stop while its report
// still waits for the reader (stdout a full pipe) neither removes the
// installer nor fails the run, and the report is whole.
TEST_F(Stop, AfterTheInstallerIsInPlaceTheRunEndsAsDone) {
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096);
    fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, ' ');
    while (write(pipeEnds[1], filler.data(), filler.size()) > 0) {
    }
    while (write(pipeEnds[1], filler.data(), 1) > 0) {
    }
    fcntl(pipeEnds[1], F_SETFL, 0);
    const fs::path output = out / "Setup.exe";
    const pid_t child = start({"pack", "--quiet", "--json", "--stub", StubFixture("stub-append.exe"), "--dir",
                               (scratch.path() / "small").string(), "-o", output.string()},
                              pipeEnds[1]);
    close(pipeEnds[1]);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!fs::exists(output) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Long enough for the report to be stuck in its write.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string report;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
    });
    const Ending e = awaitEnd(child, kStopBound);
    reader.join();
    close(pipeEnds[0]);
    EXPECT_TRUE(e.inTime && WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << e.status;
    EXPECT_EQ(ListTree(out), std::set<std::string>{"Setup.exe"});
    EXPECT_NE(report.find("\"result\": \"ok\""), std::string::npos) << report.substr(report.find('{'));
}

}  // namespace
}  // namespace sfxpack::testing
