// Record signatures, fixed lengths and field offsets of the ZIP format, the
// methods and limits of the package, and the little-endian loads that read
// them. Offsets are from the start of each record, signature included.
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

// The fields that a local header and its central header both carry, each
// at the offset of its own record.
struct EntryFields {
    std::size_t versionNeeded, flags, method, time, date, crc, compressedSize, size, nameLength, extraLength;
};

namespace local {
inline constexpr std::size_t kVersionNeeded = 4, kFlags = 6, kMethod = 8, kTime = 10, kDate = 12, kCrc = 14,
                             kCompressedSize = 18, kSize = 22, kNameLength = 26, kExtraLength = 28;
inline constexpr EntryFields kEntryFields{kVersionNeeded, kFlags, kMethod, kTime, kDate, kCrc,
                                          kCompressedSize, kSize, kNameLength, kExtraLength};
}
namespace central {
inline constexpr std::size_t kVersionMadeBy = 4, kVersionNeeded = 6, kFlags = 8, kMethod = 10, kTime = 12,
                             kDate = 14, kCrc = 16, kCompressedSize = 20, kSize = 24, kNameLength = 28,
                             kExtraLength = 30, kCommentLength = 32, kDiskStart = 34, kInternalAttributes = 36,
                             kExternalAttributes = 38, kLocalHeaderOffset = 42;
inline constexpr EntryFields kEntryFields{kVersionNeeded, kFlags, kMethod, kTime, kDate, kCrc,
                                          kCompressedSize, kSize, kNameLength, kExtraLength};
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

// The classic-record limits of the package (the header's Size is a signed
// 32-bit value, the entry count a 16-bit one with 0xFFFF reserved).
inline constexpr std::uint64_t kMaxArchiveSize = 0x7FFFFFFF;
inline constexpr std::size_t kMaxEntryCount = 65534;
// The size limit in the words of messages: an archive must stay below it.
inline constexpr std::uint64_t kArchiveSizeLimit = kMaxArchiveSize + 1;
inline constexpr std::uint64_t kArchiveSizeLimitGiB = kArchiveSizeLimit >> 30;

using sfx::load16;
using sfx::load32;
using sfx::load64;

}  // namespace sfx::zip
