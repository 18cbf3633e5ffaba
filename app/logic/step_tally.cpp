#include "app/logic/step_tally.h"

namespace sfx {

bool IsRunStep(Step step) {
    switch (step) {
        case Step::kWorkingFolder:
        case Step::kInflation:
        case Step::kArchiveCheck:
        case Step::kEndPrograms:
        case Step::kExtraction:
        case Step::kFinalPause:
        case Step::kHandOff: return true;
        default: return false;
    }
}

void StepTally::mark(Step step, long long now) {
    if (current_ >= 0) add(static_cast<Step>(current_), now - since_);
    current_ = -1;
    if (IsRunStep(step)) {
        current_ = static_cast<int>(step);
        since_ = now;
    }
}

void StepTally::add(Step step, long long ticks) {
    Sum& sum = sums_[static_cast<int>(step)];
    sum.ticks += ticks;
    ++sum.count;
}

}  // namespace sfx
