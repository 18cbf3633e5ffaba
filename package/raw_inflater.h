// A raw deflate (RFC 1951) decoder over zlib, kept for a whole archive and
// reset per entry so that many small entries do not pay for a new window.
#pragma once

#include <cstddef>
#include <memory>

namespace sfx {

class RawInflater {
public:
    RawInflater();
    ~RawInflater();
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    void reset();

    struct Step {
        std::size_t consumed = 0;
        std::size_t produced = 0;
        bool finished = false;  // the deflate stream's last block is done
    };
    // Decodes from `in` into `out` as far as either allows. Damaged data
    // raises ZlibError with zlib's text for the code ("data error").
    Step inflate(const unsigned char* in, std::size_t inSize, unsigned char* out,
                 std::size_t outSize);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sfx
