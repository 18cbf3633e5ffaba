// The sums behind the timed stub's step marks, apart from any clock: the
// caller hands in the time of each mark, so that the sums can be checked
// against times of a test's choosing.
#pragma once

namespace sfx {

// Three kinds: points in time (marked once), the run's steps (marked where
// each begins; a step lasts until the next mark of any kind), and the
// calls inside the steps (timed by a StepTimer scope, summed).
enum class Step {
    kEntry,        // point: wWinMain reached, seconds since the process was created
    kFormCreated,  // point: the window made and its creation handler run
    kShown,        // point: the window shown
    kTimer,        // point: the timer fired
    kWorkingFolder,  // run step
    kInflation,      // run step (the developer check included)
    kProgressEvent,  // call
    kArchiveCheck,   // run step
    kEndPrograms,    // run step
    kExtraction,     // run step
    kEntryBar,       // call
    kEntryStatus,    // call
    kEntryMessages,  // call
    kEntryPause,     // call
    kWorkMessages,   // call: messages let through in the middle of the inflation or of an entry
    kFinalPause,     // run step
    kHandOff,        // run step
    kEnd,          // point: the process ends
    kCount
};

bool IsRunStep(Step step);

class StepTally {
public:
    struct Sum {
        long long ticks = 0;
        long long count = 0;
    };

    // A point reached or a run step begun at `now`: either ends the run step
    // under way, which counts once more with the time since it began.
    void mark(Step step, long long now);
    // One call of `step` that took `ticks`.
    void add(Step step, long long ticks);

    const Sum& sum(Step step) const { return sums_[static_cast<int>(step)]; }

private:
    Sum sums_[static_cast<int>(Step::kCount)];
    // The run step under way and when it began; -1 between steps.
    int current_ = -1;
    long long since_ = 0;
};

}  // namespace sfx
