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
};

}  // namespace sfx
