// Progress for a build log: when stderr is a file or a pipe, a plain line
// each time another tenth of the bytes is done ("sfxpack: packed 40% (1.2
// of 3.0 GB)"), never a bar redrawn with "\r", which a log keeps as one
// endless line.
#pragma once

#include <cstdint>
#include <string>

namespace sfxpack {

class ProgressLog {
public:
    ProgressLog(bool enabled, std::string verb, std::uint64_t total);
    ProgressLog(const ProgressLog&) = delete;
    ProgressLog& operator=(const ProgressLog&) = delete;

    void advance(std::uint64_t amount);
    // The 100 % line, unless it was written already.
    void finish();

private:
    void write(int tenths);

    bool enabled_;
    std::string verb_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    int writtenTenths_ = 0;
};

// "1.2 of 3.0 GB": both amounts in the unit that suits the total.
std::string AmountOfTotalText(std::uint64_t done, std::uint64_t total);

}  // namespace sfxpack
