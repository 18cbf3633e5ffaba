#include "tools/sfxpack/removed_on_stop.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

namespace sfxpack {
namespace fs = std::filesystem;
namespace {

// The watcher runs on its own thread, never inside a signal handler, so
// the list may allocate and lock.
std::mutex registryLock;
std::list<std::pair<fs::path, RemovedOnStop::Kind>>& registry() {
    static std::list<std::pair<fs::path, RemovedOnStop::Kind>> items;
    return items;
}
std::atomic<bool> stopping{false};

void remove(const fs::path& path, RemovedOnStop::Kind kind) {
    std::error_code ignored;
    if (kind == RemovedOnStop::Kind::File) {
        fs::remove(path, ignored);
        return;
    }
    // The run goes on writing into the tree while it is removed: a file
    // made meanwhile makes the folder's removal fail, so try again.
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::error_code error;
        fs::remove_all(path, error);
        if (!fs::exists(fs::symlink_status(path, ignored))) return;
    }
}

}  // namespace

RemovedOnStop::RemovedOnStop(fs::path path, Kind kind) {
    const std::lock_guard<std::mutex> hold(registryLock);
    item_ = registry().emplace(registry().end(), std::move(path), kind);
}

RemovedOnStop::~RemovedOnStop() { forget(); }

void RemovedOnStop::forget() {
    if (!registered_) return;
    const std::lock_guard<std::mutex> hold(registryLock);
    registry().erase(item_);
    registered_ = false;
}

void RemoveEverythingRegistered() {
    stopping = true;
    // The lock stays taken until the process ends: whatever the run would
    // register or forget from here on waits, so nothing new is made that
    // the cleanup has not seen.
    registryLock.lock();
    for (const auto& [path, kind] : registry()) remove(path, kind);
}

void WaitIfStopping() {
    while (stopping) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace sfxpack
