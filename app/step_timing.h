// Time stamps around the setup run's steps, for the benchmark's own build of
// the stub (SFX_STEP_TIMING); in the shipped stub every call is empty.
//
// The timed stub writes one line per step, "name seconds count", to the file
// named by the environment variable SFX_STEP_TIMES when the process ends.
#pragma once

#include "app/logic/step_tally.h"

namespace sfx {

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
