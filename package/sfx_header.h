// The package header in resource "SFXREC": a fixed 268-byte little-endian
// record. Encoded and decoded byte by byte so that the layout never depends
// on the compiler's struct packing or the host's byte order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sfx {

// Both package resources are RT_RCDATA with string names, tagged German.
inline constexpr char16_t kHeaderResourceName[] = u"SFXREC";
inline constexpr char16_t kDataResourceName[] = u"SFXDATA";
inline constexpr std::uint16_t kRtRcData = 10;
inline constexpr std::uint16_t kPackageLanguage = 1031;

inline constexpr std::size_t kSfxHeaderLength = 268;
inline constexpr std::size_t kSfxHeaderNameUnits = 132;
// What the package builder writes into Name; the run never reads it.
inline constexpr char16_t kDefaultPackageName[] = u"horalith";

struct TSfxHeader {
    // Exact length of the inflated archive. Signed on purpose: zero or a
    // negative value means "copy the whole inflated stream".
    std::int32_t Size = 0;
    // Zero-padded UTF-16 units; need not be terminated when all 132 are used.
    std::array<char16_t, kSfxHeaderNameUnits> Name{};
};

using SfxHeaderBytes = std::array<std::uint8_t, kSfxHeaderLength>;

// Raises Error when name has more than 132 units.
TSfxHeader MakeSfxHeader(std::int32_t size, std::u16string_view name = kDefaultPackageName);
// Name up to its first zero unit.
std::u16string SfxHeaderName(const TSfxHeader& header);

SfxHeaderBytes EncodeSfxHeader(const TSfxHeader& header);

// A resource shorter than a whole record counts as having no header at all:
// the run never reads past the resource and never makes up missing bytes.
bool IsCompleteSfxHeader(std::uint64_t resourceLength);
// Uses the first 268 bytes; nullopt when fewer are there.
std::optional<TSfxHeader> DecodeSfxHeader(const void* data, std::size_t length);

}  // namespace sfx
