// Watches the installer's window from another process as the system does
// to find a window that does not respond: a message every 20 ms
// (SendMessageTimeoutW with WM_NULL), each answer timed, until the window
// has gone. Writes the longest wait for an answer, what the status line
// said when it began, how many pings went out, and every wait above
// 200 ms with the status line's text and its start in seconds.
//
//   window_pinger OUTFILE [SECONDS]
//
// waits up to SECONDS (default 120) for a shown window of class TFrmMain.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIdStatus = 101;

HWND findMain() {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"TFrmMain", nullptr)) != nullptr)
        if (IsWindowVisible(window)) return window;
    return nullptr;
}

// The label's text as the system keeps it: readable while the installer is busy.
std::string statusOf(HWND main) {
    wchar_t text[512] = {};
    const int length = InternalGetWindowText(GetDlgItem(main, kIdStatus), text, 512);
    char narrow[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, length, narrow, sizeof(narrow) - 1, nullptr, nullptr);
    return narrow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_pinger OUTFILE [SECONDS]\n");
        return 2;
    }
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 120;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    HWND main = nullptr;
    while ((main = findMain()) == nullptr) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "window_pinger: no installer window\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double longest = 0;
    std::string during;
    long pings = 0;
    std::vector<std::string> slow;
    const auto first = Clock::now();
    while (IsWindow(main)) {
        const std::string status = statusOf(main);
        const auto start = Clock::now();
        DWORD_PTR result = 0;
        const LRESULT answered = SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
        const double waited = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (answered == 0 && !IsWindow(main)) break;  // gone while it was asked
        ++pings;
        if (waited > 200) {
            char line[600];
            std::snprintf(line, sizeof(line), "slow %.1f ms at %.2f s: %s", waited,
                          std::chrono::duration<double>(start - first).count(), status.c_str());
            slow.emplace_back(line);
        }
        if (waited > longest) {
            longest = waited;
            during = status;
        }
        std::this_thread::sleep_until(start + std::chrono::milliseconds(20));
    }
    FILE* out = _wfopen(argv[1], L"w");
    if (out == nullptr) return 1;
    std::fprintf(out, "longest_ms %.1f\npings %ld\nduring %s\n", longest, pings, during.c_str());
    for (const std::string& line : slow) std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
    return 0;
}
