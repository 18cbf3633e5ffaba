// What a run has made and must not leave behind when it is stopped from
// outside (Ctrl-C, a closed terminal, kill, a closed pipe; on Windows
// Ctrl-C, Ctrl-Break and a closed console). Each path is registered
// before the file or folder exists, and forgotten once it is the user's
// (an installer renamed into place) or gone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>

namespace sfxpack {

class RemovedOnStop {
public:
    enum class Kind { File, Tree };
    RemovedOnStop(std::filesystem::path path, Kind kind);
    // Forgets the path; removing it on a normal run is the owner's task.
    ~RemovedOnStop();
    RemovedOnStop(const RemovedOnStop&) = delete;
    RemovedOnStop& operator=(const RemovedOnStop&) = delete;

    // Forgets the path now: from here on it is the user's.
    void forget();

private:
    std::list<std::pair<std::filesystem::path, Kind>>::iterator item_;
    bool registered_ = true;
};

// Starts watching for the stops above; once, early in main, before any
// other thread exists.
void WatchForStop();

// Called by the platform's watcher when a stop arrives: removes every
// registered path; a registration after it waits for the end.
void RemoveEverythingRegistered();

// A run that ends while a stop is being handled must not exit on its own
// (with its own status, its static objects torn down under the cleanup):
// it waits here until the watcher ends the process.
void WaitIfStopping();

}  // namespace sfxpack
