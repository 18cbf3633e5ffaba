// Times the installer's progress bar under Wine: one paint of the whole
// bar, and the progress events of a run, in a window of the installer's
// size on the screen.
//
//   bar_paint.exe [PACKAGE_MIB [ENTRIES]]
//
// Prints one line per figure, "name value unit", for bench/installer-run.
#include "app/ui/smooth_progress_bar.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 368;
constexpr int kHeight = 25;
constexpr std::int64_t kPiece = 65536;

double Now() {
    static LARGE_INTEGER frequency{};
    if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Drain() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::int64_t packageMib = argc > 1 ? _wtoi64(argv[1]) : 1200;
    const int entries = argc > 2 ? _wtoi(argv[2]) : 3000;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, kWidth, kHeight, nullptr,
                                        nullptr, instance, nullptr);
    const HWND window = sfx::SmoothProgressBar::Create(parent, 1, instance);
    if (parent == nullptr || window == nullptr) return 1;
    MoveWindow(window, 0, 0, kWidth, kHeight, FALSE);
    sfx::SmoothProgressBar& bar = *sfx::SmoothProgressBar::FromHandle(window);
    Drain();

    // Empty to full and back: every redraw paints the whole fill.
    constexpr int kPaints = 500;
    bar.setMaximum(1);
    double start = Now();
    for (int i = 0; i < kPaints; ++i) {
        bar.setPosition(i % 2 == 0 ? 1 : 0);
        bar.redraw();
    }
    std::printf("paint %.1f us\n", (Now() - start) / kPaints * 1e6);

    // The inflation: one event per 64 KiB piece of an incompressible package.
    const std::int64_t size = packageMib * 1024 * 1024;
    bar.setPosition(0);
    bar.setMaximum(size);
    Drain();
    start = Now();
    std::int64_t events = 0;
    for (std::int64_t at = 0; at < size; at += kPiece, ++events) {
        bar.setPosition(at);
        bar.redraw();
    }
    const double inflation = Now() - start;
    std::printf("inflation_events %lld count\ninflation_bar %.3f s\n", static_cast<long long>(events), inflation);

    // The extraction: one position per entry, messages processed after each.
    bar.setPosition(0);
    bar.setMaximum(entries);
    Drain();
    start = Now();
    for (int i = 1; i <= entries; ++i) {
        bar.setPosition(i);
        bar.redraw();
        Drain();
    }
    std::printf("extraction_bar %.3f s\n", Now() - start);
    DestroyWindow(parent);
    return 0;
}
