// What a stop removes, decided in the packer's own process: only what is
// still registered, newest first, and nothing once the result is in place.
// Each case runs in a child process, since a stop's cleanup keeps the
// registry locked until the process ends.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tools/sfxpack/files/removed_on_stop.h"

namespace sfxpack {
namespace {

// Writes its name to `fd` when removed.
class Recorded final : public MadeItem {
public:
    Recorded(int fd, char name) : fd_(fd), name_(name) {}
    void remove() noexcept override { (void)!write(fd_, &name_, 1); }

private:
    int fd_;
    char name_;
};

// The names removed, in order, by what `run` does in a child process (which
// ends it itself after a stop's cleanup).
std::string removedBy(const std::function<void(int fd)>& run) {
    int ends[2];
    if (pipe(ends) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        run(ends[1]);
        _exit(0);
    }
    close(ends[1]);
    std::string removed;
    char c;
    while (read(ends[0], &c, 1) == 1) removed += c;
    close(ends[0]);
    waitpid(child, nullptr, 0);
    return removed;
}

TEST(RemovedOnStop, AStopRemovesWhatIsStillRegisteredNewestFirst) {
    EXPECT_EQ(removedBy([](int fd) {
                  RemovedOnStop kept(std::make_unique<Recorded>(fd, 'k'));
                  RemovedOnStop first(std::make_unique<Recorded>(fd, 'a'));
                  RemovedOnStop second(std::make_unique<Recorded>(fd, 'b'));
                  RemovedOnStop failed(std::make_unique<Recorded>(fd, 'f'));
                  // Handed over to the user, and removed by a failed run.
                  kept.forget();
                  failed.removeNow();
                  { RemovedOnStop gone(std::make_unique<Recorded>(fd, 'g')); }
                  RemoveEverythingRegistered();
                  // The registry stays locked: no owner may forget now.
                  _exit(0);
              }),
              "fba");
}

TEST(RemovedOnStop, NothingIsRemovedOnceTheResultIsInPlace) {
    EXPECT_EQ(removedBy([](int fd) {
                  RemovedOnStop scratch(std::make_unique<Recorded>(fd, 's'));
                  HoldStops();
                  if (!RemoveEverythingRegistered()) (void)!write(fd, "-", 1);
              }),
              "-");
}

}  // namespace
}  // namespace sfxpack
