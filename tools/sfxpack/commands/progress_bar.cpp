#include "tools/sfxpack/commands/progress_bar.h"

#include <algorithm>
#include <cstdio>

namespace sfxpack {
namespace {

// The rate is shown once this much time has passed, so the first few
// reads of a cold cache do not promise minutes or milliseconds.
constexpr auto kSettle = std::chrono::milliseconds(300);
// Rate and time left change without the bar moving; redraw that often.
constexpr auto kRefresh = std::chrono::milliseconds(250);

std::string minutesAndSeconds(double seconds) {
    const long long s = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(bool enabled, std::string label, std::uint64_t total)
    : enabled_(enabled), label_(std::move(label)), total_(total) {
    draw(true);
}

ProgressBar::~ProgressBar() {
    // An error leaves the bar where it was; the message goes on a new line.
    if (open_) std::fputc('\n', stderr);
}

void ProgressBar::advance(std::uint64_t amount) {
    done_ += amount;
    draw(false);
}

void ProgressBar::finish() {
    done_ = total_;
    draw(true, true);
    if (open_) std::fputc('\n', stderr);
    open_ = false;
}

void ProgressBar::draw(bool force, bool finished) {
    if (!enabled_) return;
    const int permille = total_ == 0 ? 1000 : static_cast<int>(std::min<std::uint64_t>(done_, total_) * 1000 / total_);
    const Clock::time_point now = Clock::now();
    if (!force && permille == drawnPermille_ && now - drawnAt_ < kRefresh) return;
    drawnPermille_ = permille;
    drawnAt_ = now;
    constexpr int kWidth = 40;
    char bar[kWidth + 1];
    const int filled = permille * kWidth / 1000;
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '-';
    bar[kWidth] = 0;

    const double seconds = std::chrono::duration<double>(now - start_).count();
    char timing[64];
    std::snprintf(timing, sizeof timing, "%8s MB/s  %-11s", "--", "");
    if (finished || (now - start_ >= kSettle && done_ > 0)) {
        const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0;
        const std::string when =
            finished ? "in " + minutesAndSeconds(seconds)
                     : minutesAndSeconds(rate > 0 ? static_cast<double>(total_ - std::min(done_, total_)) / rate : 0) +
                           " left";
        std::snprintf(timing, sizeof timing, "%8.1f MB/s  %-11s", rate / 1e6, when.c_str());
    }
    std::fprintf(stderr, "\r%-12s [%s] %3d.%d %% %s", label_.c_str(), bar, permille / 10, permille % 10, timing);
    std::fflush(stderr);
    open_ = true;
}

}  // namespace sfxpack
