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
    "entry_messages", "entry_pause", "work_messages", "final_pause",    "hand_off",   "end",
};
// Catches a missing or surplus name, but not a wrong order, which would mislabel the times.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(Step::kCount));

StepTally tally;
// Seconds from the creation of the process to each point reached.
struct Point {
    double seconds = -1;
};
Point points[static_cast<int>(Step::kCount)];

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

StepTimer::~StepTimer() { tally.add(step_, Ticks() - start_); }

void MarkStep(Step step) {
    tally.mark(step, Ticks());
    if (IsRunStep(step)) return;
    FILETIME created{}, exited{}, kernel{}, user{}, clock{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&clock);
    points[static_cast<int>(step)].seconds = static_cast<double>(FileTimeValue(clock) - FileTimeValue(created)) / 1e7;
}

void WriteStepTimes() {
    MarkStep(Step::kEnd);
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"SFX_STEP_TIMES", path, MAX_PATH) == 0) return;
    FILE* out = _wfopen(path, L"w");
    if (out == nullptr) return;
    const double frequency = Frequency();
    for (int i = 0; i < static_cast<int>(Step::kCount); ++i) {
        const StepTally::Sum& sum = tally.sum(static_cast<Step>(i));
        if (points[i].seconds >= 0)
            std::fprintf(out, "%s %.6f 1\n", kNames[i], points[i].seconds);
        else
            std::fprintf(out, "%s %.6f %lld\n", kNames[i], static_cast<double>(sum.ticks) / frequency, sum.count);
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory)))
        std::fprintf(out, "peak_working_set %.1f 1\n", static_cast<double>(memory.PeakWorkingSetSize) / 1048576.0);
    std::fclose(out);
}

}  // namespace sfx

#endif
