// A one-line progress bar on stderr, redrawn in place with "\r", with the
// rate in MB/s and the time left at that rate. Silent when stderr is no
// terminal (logs stay clean) or when asked to be quiet.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace sfxpack {

class ProgressBar {
public:
    ProgressBar(bool enabled, std::string label, std::uint64_t total);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void advance(std::uint64_t amount);
    // Draws 100 % with the average rate and the time taken, and ends the line.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    void draw(bool force, bool finished = false);

    bool enabled_;
    std::string label_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    Clock::time_point start_ = Clock::now();
    Clock::time_point drawnAt_{};
    int drawnPermille_ = -1;
    bool open_ = false;
};

}  // namespace sfxpack
