// The progress bar as the package phases see it. Each phase sets the range
// it counts in (bytes while inflating, entries while unpacking) and then
// moves the position within it.
#pragma once

#include <cstdint>

namespace sfx {

class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void setMaximum(std::int64_t maximum) = 0;
    virtual void setPosition(std::int64_t position) = 0;
    // Called again and again while a phase works (before each piece of the
    // package is inflated, after each chunk written): the place where the
    // window may answer, however long the phase takes.
    virtual void stillWorking() {}
};

}  // namespace sfx
