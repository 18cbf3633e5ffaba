/*
 * Turns a running count into tenths of a percent and redraws only when that figure changes or a
 * draw is forced, so many small advances cost little output. An open flag marks a line still
 * lacking its newline, which either finish or the destructor then writes, not both.
 */
#include "tools/sfxpack/progress_bar.h"

#include <algorithm>
#include <cstdio>

namespace sfxpack {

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
    draw(true);
    if (open_) std::fputc('\n', stderr);
    open_ = false;
}

void ProgressBar::draw(bool force) {
    if (!enabled_) return;
    // A count beyond the total shows as 100 %, and a total of 0 counts as complete. For 1 of 3 the
    // result is 333: 13 of 40 marks and "33.3 %".
    const int permille = total_ == 0 ? 1000 : static_cast<int>(std::min<std::uint64_t>(done_, total_) * 1000 / total_);
    if (!force && permille == drawnPermille_) return;
    drawnPermille_ = permille;
    constexpr int kWidth = 40;
    char bar[kWidth + 1];
    const int filled = permille * kWidth / 1000;
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '-';
    bar[kWidth] = 0;
    std::fprintf(stderr, "\r%-12s [%s] %3d.%d %%", label_.c_str(), bar, permille / 10, permille % 10);
    std::fflush(stderr);
    open_ = true;
}

}  // namespace sfxpack
