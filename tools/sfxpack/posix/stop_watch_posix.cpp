#include "tools/sfxpack/files/removed_on_stop.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

namespace sfxpack {
namespace {

// Every signal whose default action ends the process and that comes from
// outside the program's own logic; faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) are left to their default: the state is not to be
// trusted then. SIGXFSZ is ignored instead: a file size limit then fails
// the write that crosses it, which the run reports like a full disk.
constexpr int kStopSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGALRM,
                                SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL};

pthread_t watcher;

// A signal handler may do next to nothing safely, and removing a folder
// tree is far from it. So the handler only passes the signal on to a
// thread that waits for it with sigwait and does the cleanup as ordinary
// code. The signal is passed on rather than blocked everywhere else
// because some arrive at the thread that caused them (SIGPIPE on a
// write): blocked there, sigwait on another thread would never see them.
extern "C" void passToWatcher(int signal) { pthread_kill(watcher, signal); }

void watch(sigset_t signals) {
    int signal = 0;
    // A stop once the result is in place changes nothing: the run ends as
    // done.
    do {
        if (sigwait(&signals, &signal) != 0) return;
    } while (!RemoveEverythingRegistered());
    // The default action ends the process with the status a shell shows
    // as 128 + signal, as if the packer had never caught it.
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

}  // namespace

void WatchForStop() {
    ::signal(SIGXFSZ, SIG_IGN);
    sigset_t signals;
    sigemptyset(&signals);
    for (const int s : kStopSignals) {
        struct sigaction current{};
        // What the caller chose to ignore (nohup, a build tool's SIGPIPE)
        // stays ignored.
        if (sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaddset(&signals, s);
    }
    // The watcher starts with them blocked, the way sigwait needs them;
    // every other thread keeps them open for the handler.
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &signals, &previous);
    std::thread thread(watch, signals);
    watcher = thread.native_handle();
    thread.detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    struct sigaction pass{};
    pass.sa_handler = passToWatcher;
    sigemptyset(&pass.sa_mask);
    pass.sa_flags = SA_RESTART;
    for (const int s : kStopSignals)
        if (sigismember(&signals, s) == 1) sigaction(s, &pass, nullptr);
}

}  // namespace sfxpack
