// A one-line progress bar on stderr, redrawn in place with "\r". Silent
// when stderr is no terminal (logs stay clean) or when asked to be quiet.
#pragma once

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
    // Draws 100 % and ends the line.
    void finish();

private:
    void draw(bool force);

    bool enabled_;
    std::string label_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    int drawnPermille_ = -1;
    bool open_ = false;
};

}  // namespace sfxpack
