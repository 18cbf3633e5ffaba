// The headers of a PE32 (i386) image as the resource writer needs them:
// where the section table and data directories lie, which section holds
// what, and what trails the last section. Reading refuses every image the
// packer cannot rewrite safely, with a message that says why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "package/errors.h"
#include "package/stream.h"

namespace sfxpack {

class PeError : public sfx::Error {
public:
    using sfx::Error::Error;
};

struct PeSection {
    std::string name;  // up to 8 bytes, as stored
    std::uint32_t virtualSize = 0;
    std::uint32_t virtualAddress = 0;
    std::uint32_t sizeOfRawData = 0;
    std::uint32_t pointerToRawData = 0;
    std::uint32_t characteristics = 0;
};

struct PeDataDirectory {
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
};

// COFF symbol and string table that linkers append after the sections.
struct PeSymbolTable {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

class PeImage {
public:
    // Reads and checks the image. For rewriting, signed images and images
    // with data after their sections (other than the COFF symbol table) are
    // refused; reading only (inspect, extract) accepts them.
    enum class Purpose { Rewrite, ReadOnly };
    static PeImage read(sfx::Stream& file, Purpose purpose = Purpose::Rewrite);

    // What the errors call the image: "the stub" when it is to be rewritten,
    // "the file" when it is only read (an installer, or anything given to
    // inspect). The caller names the path.
    std::string subject;

    // The bytes from 0 to SizeOfHeaders; the offsets below are into it, the
    // fields of each header at the offsets of pe_layout.h.
    std::vector<unsigned char> headers;
    std::uint64_t fileSize = 0;
    std::size_t coffHeader = 0;      // the COFF file header
    std::size_t optionalHeader = 0;
    std::size_t sectionTable = 0;
    std::uint32_t sectionAlignment = 0;
    std::uint32_t fileAlignment = 0;
    std::uint32_t sizeOfHeaders = 0;
    std::vector<PeSection> sections;
    std::vector<PeDataDirectory> directories;
    std::optional<PeSymbolTable> symbols;
    // End of the section data furthest into the file.
    std::uint64_t endOfSectionData = 0;

    PeDataDirectory resourceDirectory() const;
    // File offset of `size` bytes at `rva`, when they lie in one section's
    // file data; nullopt otherwise.
    std::optional<std::uint64_t> fileOffsetOf(std::uint32_t rva, std::uint32_t size) const;
    // Offset of the data directory entry `index` in the headers buffer.
    std::size_t directoryEntryOffset(std::size_t index) const;
    // Offset of section header `index` (one past the last: where a new one goes).
    std::size_t sectionHeaderOffset(std::size_t index) const;
};

inline std::uint64_t alignUp(std::uint64_t value, std::uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

}  // namespace sfxpack
