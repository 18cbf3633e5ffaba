// Record signatures, fixed lengths and field offsets of the ZIP format, and
// the little-endian loads that read them. Offsets are from the start of
// each record, signature included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "package/little_endian.h"

namespace sfx::zip {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
inline constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
inline constexpr std::uint32_t kZip64EndRecordSignature = 0x06064B50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;

inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kZip64EndRecordSize = 56;
// The end record plus the longest comment it can announce.
inline constexpr std::size_t kEndRecordSearchSpan = kEndRecordSize + 0xFFFF;

namespace local {
inline constexpr std::size_t kFlags = 6, kMethod = 8, kCompressedSize = 18, kSize = 22, kNameLength = 26,
                             kExtraLength = 28;
}
namespace central {
inline constexpr std::size_t kVersionMadeBy = 4, kFlags = 8, kMethod = 10, kTime = 12, kDate = 14,
                             kCrc = 16, kCompressedSize = 20, kSize = 24, kNameLength = 28,
                             kExtraLength = 30, kCommentLength = 32, kDiskStart = 34,
                             kExternalAttributes = 38, kLocalHeaderOffset = 42;
}
namespace end {
inline constexpr std::size_t kDisk = 4, kCentralDisk = 6, kDiskEntryCount = 8, kEntryCount = 10,
                             kCentralSize = 12, kCentralOffset = 16, kCommentLength = 20;
}
namespace zip64locator {
inline constexpr std::size_t kEndRecordOffset = 8;
}
namespace zip64end {
inline constexpr std::size_t kEntryCount = 32, kCentralSize = 40, kCentralOffset = 48;
}

inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;

inline constexpr std::uint16_t kExtraZip64 = 0x0001;
inline constexpr std::uint16_t kExtraUnicodePath = 0x7075;

inline constexpr std::uint8_t kHostMsDos = 0;

inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;

using sfx::load16;
using sfx::load32;
using sfx::load64;

}  // namespace sfx::zip
