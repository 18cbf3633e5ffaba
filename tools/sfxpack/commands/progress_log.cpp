#include "tools/sfxpack/commands/progress_log.h"

#include <algorithm>
#include <cstdio>

namespace sfxpack {

std::string AmountOfTotalText(std::uint64_t done, std::uint64_t total) {
    struct Unit {
        double size;
        const char* name;
    };
    char text[64];
    if (total < 1000) {
        std::snprintf(text, sizeof text, "%llu of %llu bytes", static_cast<unsigned long long>(done),
                      static_cast<unsigned long long>(total));
        return text;
    }
    const Unit unit = total >= 1'000'000'000 ? Unit{1e9, "GB"} : total >= 1'000'000 ? Unit{1e6, "MB"} : Unit{1e3, "kB"};
    std::snprintf(text, sizeof text, "%.1f of %.1f %s", static_cast<double>(done) / unit.size,
                  static_cast<double>(total) / unit.size, unit.name);
    return text;
}

ProgressLog::ProgressLog(bool enabled, std::string verb, std::uint64_t total)
    : enabled_(enabled), verb_(std::move(verb)), total_(total) {}

void ProgressLog::advance(std::uint64_t amount) {
    done_ += amount;
    if (total_ == 0) return;
    const int tenths = static_cast<int>(std::min(done_, total_) * 10 / total_);
    // A large file can carry the count past several tenths at once; the
    // log gets the latest only.
    if (tenths > writtenTenths_) write(tenths);
}

void ProgressLog::finish() {
    done_ = std::max(done_, total_);
    if (writtenTenths_ < 10) write(10);
}

void ProgressLog::write(int tenths) {
    writtenTenths_ = tenths;
    if (!enabled_) return;
    std::fprintf(stderr, "sfxpack: %s %d%% (%s)\n", verb_.c_str(), tenths * 10,
                 AmountOfTotalText(std::min(done_, total_), total_).c_str());
    std::fflush(stderr);
}

}  // namespace sfxpack
