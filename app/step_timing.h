// Time stamps around the setup run's steps, for the benchmark's own build of
// the stub (SFX_STEP_TIMING); in the shipped stub every call is empty.
//
// The timed stub writes one line per step, "name seconds count", to the file
// named by the environment variable SFX_STEP_TIMES when the process ends.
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
    kFinalPause,     // run step
    kHandOff,        // run step
    kEnd,          // point: the process ends
    kCount
};

#ifdef SFX_STEP_TIMING

// Adds the time of its scope to the step.
class StepTimer {
public:
    explicit StepTimer(Step step);
    ~StepTimer();
    StepTimer(const StepTimer&) = delete;
    StepTimer& operator=(const StepTimer&) = delete;

private:
    Step step_;
    long long start_;
};

// A point in time, measured from the creation of the process, or the start
// of a run step; either ends the run step marked before.
void MarkStep(Step step);
// Writes the lines; called as the process ends.
void WriteStepTimes();

#else

class StepTimer {
public:
    explicit StepTimer(Step) {}
};
inline void MarkStep(Step) {}
inline void WriteStepTimes() {}

#endif

}  // namespace sfx
