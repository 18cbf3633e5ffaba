#include "tools/sfxpack/files/removed_on_stop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sfxpack {
namespace {

// The watcher runs on its own thread, never inside a signal handler, so
// the list may allocate and lock.
std::mutex registryLock;
std::list<std::shared_ptr<MadeItem>>& registry() {
    static std::list<std::shared_ptr<MadeItem>> items;
    return items;
}

std::mutex gateLock;
std::condition_variable gateChanged;
int creationsUnderWay = 0;
bool gateClosed = false;
bool held = false;
std::atomic<bool> stopping{false};

// A creation is one system call; one that has not returned in this time
// is stuck (a dead network share) and must not keep the stop waiting.
constexpr auto kCreationBound = std::chrono::seconds(2);

[[noreturn]] void waitForTheEnd() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace

CreationGate::CreationGate() {
    std::unique_lock<std::mutex> hold(gateLock);
    if (gateClosed) {
        hold.unlock();
        waitForTheEnd();
    }
    ++creationsUnderWay;
}

CreationGate::~CreationGate() {
    const std::lock_guard<std::mutex> hold(gateLock);
    --creationsUnderWay;
    gateChanged.notify_all();
}

RemovedOnStop::RemovedOnStop(std::unique_ptr<MadeItem> item) : item_(std::move(item)) {
    const std::lock_guard<std::mutex> hold(registryLock);
    entry_ = registry().insert(registry().end(), item_);
}

RemovedOnStop::~RemovedOnStop() { forget(); }

void RemovedOnStop::forget() {
    if (!registered_) return;
    const std::lock_guard<std::mutex> hold(registryLock);
    registry().erase(entry_);
    registered_ = false;
}

void RemovedOnStop::removeNow() {
    if (!registered_) return;
    // Under the registry's lock, so that a stop never removes it at the
    // same time; a stop that holds the lock removes it itself.
    const std::lock_guard<std::mutex> hold(registryLock);
    item_->release();
    item_->remove();
    registry().erase(entry_);
    registered_ = false;
}

bool RemoveEverythingRegistered() {
    {
        std::unique_lock<std::mutex> hold(gateLock);
        if (held) return false;
        gateClosed = true;
        stopping = true;
        gateChanged.wait_for(hold, kCreationBound, [] { return creationsUnderWay == 0; });
    }
    // The lock stays taken until the process ends: whatever the run would
    // register, forget or remove from here on waits.
    registryLock.lock();
    for (auto it = registry().rbegin(); it != registry().rend(); ++it) (*it)->release();
    for (auto it = registry().rbegin(); it != registry().rend(); ++it) (*it)->remove();
    return true;
}

void HoldStops() {
    std::unique_lock<std::mutex> hold(gateLock);
    // A stop that came first wins: the result is never put in place under
    // a cleanup.
    if (gateClosed) {
        hold.unlock();
        waitForTheEnd();
    }
    held = true;
}

void WaitIfStopping() {
    if (stopping) waitForTheEnd();
}

}  // namespace sfxpack
