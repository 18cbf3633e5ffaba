// Allocation failure on demand, for the paths that must still tell the user
// something when memory has run out. The test executable's global operator
// new fails while an object of this class lives on the calling thread;
// other threads (the one that plays the user) allocate as usual.
#pragma once

namespace sfx::test {

class FailingAllocations {
public:
    FailingAllocations();
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace sfx::test
