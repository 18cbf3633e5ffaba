// Where the fields of a PE32 image's headers and of its resource directory
// lie, for the reader and the writer alike. Each offset counts from the
// start of its own structure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sfxpack::pe {

namespace dos {
inline constexpr std::size_t kSize = 64;
inline constexpr std::size_t kNewHeaderOffset = 60;  // e_lfanew: where "PE\0\0" stands
}  // namespace dos

inline constexpr std::size_t kSignatureSize = 4;  // "PE\0\0", just before the COFF header

namespace coff {
inline constexpr std::size_t kSize = 20;
inline constexpr std::size_t kMachine = 0, kNumberOfSections = 2, kPointerToSymbolTable = 8, kNumberOfSymbols = 12,
                             kSizeOfOptionalHeader = 16;
inline constexpr std::uint16_t kMachineI386 = 0x14C;
inline constexpr std::size_t kSymbolSize = 18;  // one entry of the symbol table
}  // namespace coff

namespace optional {
inline constexpr std::size_t kMagic = 0, kSizeOfInitializedData = 8, kSectionAlignment = 32, kFileAlignment = 36,
                             kSizeOfImage = 56, kSizeOfHeaders = 60, kCheckSum = 64, kNumberOfRvaAndSizes = 92;
// The data directories follow the fixed part of a PE32 optional header.
inline constexpr std::size_t kDataDirectories = 96;
inline constexpr std::size_t kDataDirectorySize = 8;
inline constexpr std::size_t kDirectoryRva = 0, kDirectorySize = 4;
inline constexpr std::size_t kResourceDirectory = 2, kSecurityDirectory = 4;
// More than the loader reads; entries beyond it are left alone.
inline constexpr std::size_t kMaxDataDirectories = 16;
inline constexpr std::uint16_t kMagicPe32 = 0x10B, kMagicPe32Plus = 0x20B;
inline constexpr std::size_t kMagicSize = 2;

constexpr std::size_t directoryEntry(std::size_t index) { return kDataDirectories + kDataDirectorySize * index; }
}  // namespace optional

namespace section {
inline constexpr std::size_t kSize = 40;
inline constexpr std::size_t kName = 0, kVirtualSize = 8, kVirtualAddress = 12, kSizeOfRawData = 16,
                             kPointerToRawData = 20, kCharacteristics = 36;
inline constexpr std::size_t kNameSize = 8;
inline constexpr std::size_t kMaxCount = 96;  // the most sections the loader takes
inline constexpr std::uint32_t kInitializedData = 0x00000040, kMemoryRead = 0x40000000;
}  // namespace section

// The resource directory: tables of entries, each entry a name or id and a
// subtable or data entry, the high bit telling which.
namespace resource {
inline constexpr std::size_t kTableSize = 16;
inline constexpr std::size_t kNamedEntries = 12, kIdEntries = 14;
inline constexpr std::size_t kEntrySize = 8;
inline constexpr std::size_t kEntryName = 0, kEntryTarget = 4;
inline constexpr std::uint32_t kHighBit = 0x80000000u;  // a string name; a subtable
inline constexpr std::size_t kDataEntrySize = 16;
inline constexpr std::size_t kDataRva = 0, kDataSize = 4, kDataCodePage = 8;
}  // namespace resource

}  // namespace sfxpack::pe
