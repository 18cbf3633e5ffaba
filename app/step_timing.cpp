/*
 * Gathers times in one slot per Step and writes them as text lines. MarkStep closes the run step
 * under way, then opens the next or stamps a point in time; StepTimer adds scoped calls to their
 * own slots. WriteStepTimes marks the end first, which closes the last run step. The slots are
 * plain globals without a lock, so calls must not overlap between threads.
 */
#include "app/step_timing.h"

#ifdef SFX_STEP_TIMING

#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>

namespace sfx {
namespace {

// In the order of Step.
constexpr const char* kNames[] = {
    "entry",       "form_created",  "shown",          "timer",       "working_folder", "inflation",
    "progress_event", "archive_check", "end_programs", "extraction", "entry_bar",      "entry_status",
    "entry_messages", "entry_pause", "final_pause",    "hand_off",   "end",
};
// Catches a missing or surplus name, but not a wrong order, which would mislabel the times.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(Step::kCount));

struct Slot {
    long long ticks = 0;
    long long count = 0;
    // Negative means never marked; WriteStepTimes tells a stamped point from summed ticks by it.
    double mark = -1;
};
Slot slots[static_cast<int>(Step::kCount)];

// The run step under way and when it began.
int currentStep = -1;
long long currentSince = 0;

// A new run step must be listed here, or MarkStep records it as a point in time.
bool isRunStep(Step step) {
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

long long Ticks() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Frequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart);
}

std::uint64_t FileTimeValue(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

StepTimer::StepTimer(Step step) : step_(step), start_(Ticks()) {}

StepTimer::~StepTimer() {
    Slot& slot = slots[static_cast<int>(step_)];
    slot.ticks += Ticks() - start_;
    ++slot.count;
}

void MarkStep(Step step) {
    // Read once, so that one step ends exactly where the next begins.
    const long long now = Ticks();
    if (currentStep >= 0) {
        slots[currentStep].ticks += now - currentSince;
        ++slots[currentStep].count;
        currentStep = -1;
    }
    if (isRunStep(step)) {
        currentStep = static_cast<int>(step);
        currentSince = now;
        return;
    }
    FILETIME created{}, exited{}, kernel{}, user{}, clock{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&clock);
    // File times count units of 100 ns, so a difference of 2500000 gives 0.25 seconds.
    slots[static_cast<int>(step)].mark = static_cast<double>(FileTimeValue(clock) - FileTimeValue(created)) / 1e7;
}

void WriteStepTimes() {
    MarkStep(Step::kEnd);
    wchar_t path[MAX_PATH] = {};
    // Without the variable no file is written.
    if (GetEnvironmentVariableW(L"SFX_STEP_TIMES", path, MAX_PATH) == 0) return;
    FILE* out = _wfopen(path, L"w");
    if (out == nullptr) return;
    const double frequency = Frequency();
    for (int i = 0; i < static_cast<int>(Step::kCount); ++i) {
        const Slot& slot = slots[i];
        if (slot.mark >= 0)
            std::fprintf(out, "%s %.6f 1\n", kNames[i], slot.mark);
        else
            std::fprintf(out, "%s %.6f %lld\n", kNames[i], static_cast<double>(slot.ticks) / frequency, slot.count);
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory)))
        std::fprintf(out, "peak_working_set %.1f 1\n", static_cast<double>(memory.PeakWorkingSetSize) / 1048576.0);
    std::fclose(out);
}

}  // namespace sfx

#endif
