/*
 * Converts the package header between its struct and its fixed byte record: the size in the first
 * four bytes, then the name units at two bytes each. Encoding and decoding use the same offsets,
 * so a header survives the round trip unchanged.
 */
#include "package/sfx_header.h"

#include "package/errors.h"
#include "package/little_endian.h"

namespace sfx {

TSfxHeader MakeSfxHeader(std::int32_t size, std::u16string_view name) {
    if (name.size() > kSfxHeaderNameUnits) throw Error("Paketname ist zu lang");
    TSfxHeader header;
    header.Size = size;
    // Units past the name keep their zero from the initialiser, which is where SfxHeaderName
    // stops.
    for (std::size_t i = 0; i < name.size(); ++i) header.Name[i] = name[i];
    return header;
}

std::u16string SfxHeaderName(const TSfxHeader& header) {
    std::u16string name;
    for (char16_t unit : header.Name) {
        if (unit == 0) break;
        name.push_back(unit);
    }
    return name;
}

SfxHeaderBytes EncodeSfxHeader(const TSfxHeader& header) {
    SfxHeaderBytes bytes{};
    const auto size = static_cast<std::uint32_t>(header.Size);
    store32(bytes.data(), size);
    // The last unit, 131, lands at 4 + 262 = 266 and fills the record exactly.
    for (std::size_t i = 0; i < kSfxHeaderNameUnits; ++i) store16(&bytes[4 + 2 * i], header.Name[i]);
    return bytes;
}

bool IsCompleteSfxHeader(std::uint64_t resourceLength) { return resourceLength >= kSfxHeaderLength; }

std::optional<TSfxHeader> DecodeSfxHeader(const void* data, std::size_t length) {
    // Must come before the loads, which reach up to byte 267.
    if (!IsCompleteSfxHeader(length)) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::uint32_t size = load32(bytes);
    TSfxHeader header;
    // Two's complement reinterpretation; well defined since C++20.
    header.Size = static_cast<std::int32_t>(size);
    for (std::size_t i = 0; i < kSfxHeaderNameUnits; ++i)
        header.Name[i] = static_cast<char16_t>(load16(&bytes[4 + 2 * i]));
    return header;
}

}  // namespace sfx
