// SHA-256 of a byte stream, for the digest a release pipeline records of
// the installer it signs and publishes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "package/stream.h"

namespace sfxpack {

class Sha256 {
public:
    Sha256();
    void update(const void* data, std::size_t size);
    // The digest of everything given; the object is spent afterwards.
    std::array<std::uint8_t, 32> finish();

private:
    void block(const std::uint8_t* data);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t length_ = 0;
};

// The digest as 64 lower-case hex digits.
std::string HexOf(const std::array<std::uint8_t, 32>& digest);

// The digest of `stream` from its start to its end, as hex.
std::string Sha256Of(sfx::Stream& stream);

}  // namespace sfxpack
