/*
 * Serves reads and skips from one buffer whose unread bytes run from at_ to end_, refilling only
 * when the two meet.
 */
#include "package/buffered_input.h"

#include <algorithm>
#include <cstring>

#include "package/errors.h"

namespace sfx {

void BufferedInput::refill() {
    end_ = source_.read(buffer_.data(), buffer_.size());
    at_ = 0;
    if (end_ == 0) throw StreamReadError();
}

void BufferedInput::readExact(void* out, std::size_t count) {
    auto* to = static_cast<unsigned char*>(out);
    while (count > 0) {
        if (at_ == end_) refill();
        // With 10 bytes left and 46 wanted, this pass takes 10 and the next refills for 36.
        const std::size_t n = std::min(count, end_ - at_);
        std::memcpy(to, buffer_.data() + at_, n);
        at_ += n;
        to += n;
        count -= n;
    }
}

void BufferedInput::skip(std::size_t count) {
    while (count > 0) {
        if (at_ == end_) refill();
        const std::size_t n = std::min(count, end_ - at_);
        at_ += n;
        count -= n;
    }
}

}  // namespace sfx
