// The progress bar's model: a 64-bit range with its position, the 32-bit
// view that the window messages exchange, the filled width and the
// percentage that accessibility clients read.
#pragma once

#include <cstdint>
#include <string>

namespace sfx {

// The position always lies in [minimum, maximum]. A maximum at or below the
// minimum is allowed (an archive without entries gives 0..0): the position is
// then the minimum and nothing is filled.
//
// The 32-bit view (PBM_GETPOS, PBM_GETRANGE, PBM_SETPOS) is exact while both
// bounds fit in an int32. Beyond that, every value is shifted right by the
// smallest k that makes both bounds fit, and a position set through the view
// is shifted left by the same k; the view then keeps the bar's proportions,
// at a granularity of 2^k.
class ProgressRange {
public:
    std::int64_t minimum() const { return minimum_; }
    std::int64_t maximum() const { return maximum_; }
    std::int64_t position() const { return position_; }

    // Each returns whether the position moved, so callers repaint only then.
    bool setRange(std::int64_t minimum, std::int64_t maximum);
    bool setMaximum(std::int64_t maximum) { return setRange(minimum_, maximum); }
    bool setPosition(std::int64_t position);

    std::int32_t viewMinimum() const { return toView(minimum_); }
    std::int32_t viewMaximum() const { return toView(maximum_); }
    std::int32_t viewPosition() const { return toView(position_); }
    bool setViewPosition(std::int32_t position);

    // Filled pixels of a bar `width` pixels wide: 0 at the minimum, all at the maximum.
    int filledWidth(int width) const;
    // 0..100, rounded down as the system's progress control reports it; 0
    // for an empty range.
    int percent() const;

private:
    std::int32_t toView(std::int64_t value) const { return static_cast<std::int32_t>(value >> viewShift_); }
    std::int64_t clamp(std::int64_t position) const;

    std::int64_t minimum_ = 0;
    std::int64_t maximum_ = 100;
    std::int64_t position_ = 0;
    int viewShift_ = 0;
};

// "42%": the value text of the system's progress control.
std::u16string PercentText(int percent);

}  // namespace sfx
