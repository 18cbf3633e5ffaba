// The timed stub's sums over times of the test's choosing: a run step lasts
// until the next mark of any kind, the last one until the end mark, and
// calls are summed apart from the step they fall in.
#include "app/logic/step_tally.h"

#include <gtest/gtest.h>

namespace sfx {
namespace {

TEST(StepTally, EachRunStepLastsUntilTheNextMarkAndCountsEachTime) {
    StepTally tally;
    tally.mark(Step::kEntry, 5);
    tally.mark(Step::kTimer, 100);
    tally.mark(Step::kWorkingFolder, 110);
    tally.mark(Step::kInflation, 130);
    tally.add(Step::kProgressEvent, 4);
    tally.add(Step::kProgressEvent, 6);
    tally.mark(Step::kExtraction, 200);
    tally.add(Step::kEntryPause, 10);
    tally.mark(Step::kHandOff, 260);
    // A run step marked again (a second extraction pass) counts twice.
    tally.mark(Step::kExtraction, 265);
    tally.mark(Step::kEnd, 300);

    const struct {
        Step step;
        long long ticks;
        long long count;
    } sums[] = {
        {Step::kWorkingFolder, 20, 1}, {Step::kInflation, 70, 1},  {Step::kProgressEvent, 10, 2},
        {Step::kExtraction, 95, 2},    {Step::kEntryPause, 10, 1}, {Step::kHandOff, 5, 1},
        // Points and steps never begun carry nothing.
        {Step::kEntry, 0, 0},          {Step::kTimer, 0, 0},       {Step::kEnd, 0, 0},
        {Step::kArchiveCheck, 0, 0},
    };
    for (const auto& s : sums) {
        SCOPED_TRACE(static_cast<int>(s.step));
        EXPECT_EQ(tally.sum(s.step).ticks, s.ticks);
        EXPECT_EQ(tally.sum(s.step).count, s.count);
    }
}

// A point ends the run step under way: the time after it up to the next
// step belongs to no step.
TEST(StepTally, APointEndsTheRunStepUnderWay) {
    StepTally tally;
    tally.mark(Step::kFinalPause, 10);
    tally.mark(Step::kShown, 40);
    tally.mark(Step::kHandOff, 100);
    tally.mark(Step::kEnd, 101);
    tally.mark(Step::kEnd, 500);
    EXPECT_EQ(tally.sum(Step::kFinalPause).ticks, 30);
    EXPECT_EQ(tally.sum(Step::kFinalPause).count, 1);
    EXPECT_EQ(tally.sum(Step::kHandOff).ticks, 1);
    EXPECT_EQ(tally.sum(Step::kHandOff).count, 1);
}

}  // namespace
}  // namespace sfx
