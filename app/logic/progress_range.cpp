#include "app/logic/progress_range.h"

#include <algorithm>
#include <limits>

namespace sfx {
namespace {

bool fitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::int64_t ProgressRange::clamp(std::int64_t position) const {
    return std::max(minimum_, std::min(position, maximum_));
}

bool ProgressRange::setRange(std::int64_t minimum, std::int64_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    viewShift_ = 0;
    // Arithmetic shifts: negative bounds keep their sign in the view.
    while (!fitsInt32(minimum_ >> viewShift_) || !fitsInt32(maximum_ >> viewShift_)) ++viewShift_;
    return setPosition(position_);
}

bool ProgressRange::setPosition(std::int64_t position) {
    const std::int64_t limited = clamp(position);
    const bool moved = limited != position_;
    position_ = limited;
    return moved;
}

bool ProgressRange::setViewPosition(std::int32_t position) {
    // k <= 32, so 2^k times any int32 still fits in int64.
    return setPosition(static_cast<std::int64_t>(position) * (std::int64_t{1} << viewShift_));
}

int ProgressRange::filledWidth(int width) const {
    if (width <= 0 || maximum_ <= minimum_) return 0;
    if (position_ >= maximum_) return width;
    // long double holds 64-bit spans exactly enough for pixel counts; no 128-bit integers on i686.
    const long double done = static_cast<long double>(position_) - static_cast<long double>(minimum_);
    const long double span = static_cast<long double>(maximum_) - static_cast<long double>(minimum_);
    return std::min(width, static_cast<int>(done / span * width));
}

int ProgressRange::percent() const {
    if (maximum_ <= minimum_) return 0;
    if (position_ >= maximum_) return 100;
    // Exact in integers wherever the span leaves room for the factor 100
    // (every real package); beyond that, the width's rounding.
    const auto done = static_cast<std::uint64_t>(position_) - static_cast<std::uint64_t>(minimum_);
    const auto span = static_cast<std::uint64_t>(maximum_) - static_cast<std::uint64_t>(minimum_);
    if (span <= std::numeric_limits<std::uint64_t>::max() / 100) return static_cast<int>(done * 100 / span);
    return filledWidth(100);
}

std::u16string PercentText(int percent) {
    std::u16string text;
    const int limited = std::max(0, std::min(percent, 100));
    if (limited >= 100) text += u'1';
    if (limited >= 10) text += static_cast<char16_t>(u'0' + limited / 10 % 10);
    text += static_cast<char16_t>(u'0' + limited % 10);
    text += u'%';
    return text;
}

}  // namespace sfx
