// What a run has made and must not leave behind when it is stopped from
// outside (Ctrl-C, a closed terminal, kill, a closed pipe; on Windows
// Ctrl-C, Ctrl-Break and a closed console).
//
// A stop first closes the creation gate: from that moment the run makes
// nothing new, and what it was making in that instant is waited for. Only
// then is what the run registered removed, each item by what it is (not by
// the name it had), without following a link; and then the process ends.
#pragma once

#include <list>
#include <memory>

namespace sfxpack {

// Something the run made, known by its identity.
class MadeItem {
public:
    virtual ~MadeItem() = default;
    // Removes it, for a folder with what it holds, if the name still leads
    // to it; never follows a link. Never throws.
    virtual void remove() noexcept = 0;
    // On a stop, before any removal: lets go of what the run holds open in
    // it (Windows keeps a name until its last handle is closed).
    virtual void release() noexcept {}
};

// Every creation of a file or folder happens inside one of these (and, for
// a file the run keeps open, every use of it). Once a stop is being
// handled, a new one waits until the process ends.
class CreationGate {
public:
    CreationGate();
    ~CreationGate();
    CreationGate(const CreationGate&) = delete;
    CreationGate& operator=(const CreationGate&) = delete;
};

class RemovedOnStop {
public:
    // Registered inside the CreationGate that made it, so that no stop
    // comes between the making and the registration.
    explicit RemovedOnStop(std::unique_ptr<MadeItem> item);
    // Forgets the item; removing it on a normal run is the owner's task.
    ~RemovedOnStop();
    RemovedOnStop(const RemovedOnStop&) = delete;
    RemovedOnStop& operator=(const RemovedOnStop&) = delete;

    // Forgets the item now: from here on it is the user's.
    void forget();
    // Removes the item now and forgets it (a failed run); a stop under way
    // does it instead.
    void removeNow();
    MadeItem& item() { return *item_; }

private:
    std::shared_ptr<MadeItem> item_;
    std::list<std::shared_ptr<MadeItem>>::iterator entry_;
    bool registered_ = true;
};

// Starts watching for the stops above; once, early in main, before any
// other thread exists.
void WatchForStop();

// Called by the platform's watcher when a stop arrives: closes the gate,
// waits a bounded time for creations under way, lets go of open files and
// removes every registered item, newest first. Returns false, removing
// nothing, when the run has already put its result in place.
bool RemoveEverythingRegistered();

// Called just before the result is put in place: from here on a stop
// neither removes anything nor ends the run, which finishes as done. When a
// stop came first, this waits for the end instead.
void HoldStops();

// A run that ends while a stop is being handled must not exit on its own
// (with its own status, its static objects torn down under the cleanup):
// it waits here until the watcher ends the process.
void WaitIfStopping();

}  // namespace sfxpack
