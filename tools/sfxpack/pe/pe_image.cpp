#include "tools/sfxpack/pe/pe_image.h"

#include <algorithm>

#include "package/little_endian.h"

namespace sfxpack {
namespace {

constexpr std::uint16_t kMachineI386 = 0x14C;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kSymbolSize = 18;

bool isPowerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

void readAt(sfx::Stream& file, std::uint64_t offset, void* buffer, std::size_t count) {
    file.seek(static_cast<std::int64_t>(offset), sfx::SeekOrigin::Begin);
    try {
        file.readExact(buffer, count);
    } catch (const sfx::StreamReadError&) {
        throw PeError("the stub is cut short: its headers point past the end of the file");
    }
}

}  // namespace

PeImage PeImage::read(sfx::Stream& file, Purpose purpose) {
    PeImage image;
    image.fileSize = static_cast<std::uint64_t>(file.size());

    unsigned char dos[64];
    if (image.fileSize < sizeof dos) throw PeError("the stub is not a PE32 executable (too short)");
    readAt(file, 0, dos, sizeof dos);
    if (dos[0] != 'M' || dos[1] != 'Z') throw PeError("the stub is not a PE32 executable (no MZ header)");
    const std::uint32_t peOffset = sfx::load32(dos + 60);
    if (peOffset < sizeof dos || peOffset > image.fileSize - 4 - kCoffHeaderSize - 2 || peOffset > (1u << 20))
        throw PeError("the stub is not a PE32 executable (no PE header)");

    unsigned char coff[4 + kCoffHeaderSize + 2];
    readAt(file, peOffset, coff, sizeof coff);
    if (coff[0] != 'P' || coff[1] != 'E' || coff[2] != 0 || coff[3] != 0)
        throw PeError("the stub is not a PE32 executable (no PE signature)");
    const std::uint16_t machine = sfx::load16(coff + 4);
    const std::uint16_t sectionCount = sfx::load16(coff + 6);
    const std::uint32_t symbolPointer = sfx::load32(coff + 12);
    const std::uint32_t symbolCount = sfx::load32(coff + 16);
    const std::uint16_t optionalSize = sfx::load16(coff + 20);
    const std::uint16_t magic = sfx::load16(coff + 24);
    if (magic == kMagicPe32Plus)
        throw PeError("the stub is a 64-bit PE32+ image; the setup stub must be a 32-bit PE32 executable");
    if (magic != kMagicPe32) throw PeError("the stub is not a PE32 executable (unknown optional header)");
    if (machine != kMachineI386) throw PeError("the stub is not an i386 executable");

    image.coffHeader = peOffset + 4;
    image.optionalHeader = image.coffHeader + kCoffHeaderSize;
    image.sectionTable = image.optionalHeader + optionalSize;
    if (optionalSize < 96) throw PeError("the stub's optional header is too short");

    unsigned char optional[96];
    readAt(file, image.optionalHeader, optional, sizeof optional);
    image.sectionAlignment = sfx::load32(optional + 32);
    image.fileAlignment = sfx::load32(optional + 36);
    image.sizeOfHeaders = sfx::load32(optional + 60);
    const std::uint32_t directoryCount = sfx::load32(optional + 92);
    if (!isPowerOfTwo(image.sectionAlignment) || !isPowerOfTwo(image.fileAlignment) ||
        image.fileAlignment > image.sectionAlignment || image.fileAlignment > 0x10000)
        throw PeError("the stub's section or file alignment is invalid");
    const std::uint64_t tableEnd = image.sectionTable + std::uint64_t{sectionCount} * kSectionHeaderSize;
    if (tableEnd > image.sizeOfHeaders || image.sizeOfHeaders > image.fileSize ||
        optionalSize < 96 + 8 * std::uint64_t{directoryCount})
        throw PeError("the stub's headers are damaged");
    if (directoryCount <= kResourceDirectory) throw PeError("the stub has no resource data directory");

    image.headers.resize(image.sizeOfHeaders);
    readAt(file, 0, image.headers.data(), image.headers.size());
    for (std::uint32_t i = 0; i < directoryCount && i < 16; ++i) {
        const unsigned char* d = image.headers.data() + image.optionalHeader + 96 + 8 * i;
        image.directories.push_back({sfx::load32(d), sfx::load32(d + 4)});
    }
    if (purpose == Purpose::Rewrite && image.directories.size() > kSecurityDirectory &&
        (image.directories[kSecurityDirectory].rva != 0 || image.directories[kSecurityDirectory].size != 0))
        throw PeError(
            "the stub carries an Authenticode signature; pack the unsigned stub and sign after packing");

    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const unsigned char* h = image.headers.data() + image.sectionTable + i * kSectionHeaderSize;
        PeSection s;
        for (int c = 0; c < 8 && h[c] != 0; ++c) s.name.push_back(static_cast<char>(h[c]));
        s.virtualSize = sfx::load32(h + 8);
        s.virtualAddress = sfx::load32(h + 12);
        s.sizeOfRawData = sfx::load32(h + 16);
        s.pointerToRawData = sfx::load32(h + 20);
        s.characteristics = sfx::load32(h + 36);
        if (s.sizeOfRawData != 0) {
            const std::uint64_t end = std::uint64_t{s.pointerToRawData} + s.sizeOfRawData;
            if (end > image.fileSize) throw PeError("the stub is cut short: section " + s.name + " ends past the file");
            if (end > image.endOfSectionData) image.endOfSectionData = end;
        }
        image.sections.push_back(s);
    }
    if (image.endOfSectionData < image.sizeOfHeaders) image.endOfSectionData = image.sizeOfHeaders;

    // A COFF symbol table (with its string table) is the one kind of data
    // after the sections that is understood well enough to carry along.
    std::uint64_t trailerStart = image.fileSize;
    if (symbolPointer != 0 && symbolPointer >= image.endOfSectionData) {
        const std::uint64_t stringsAt = symbolPointer + std::uint64_t{symbolCount} * kSymbolSize;
        if (stringsAt + 4 <= image.fileSize) {
            unsigned char lengthBytes[4];
            readAt(file, stringsAt, lengthBytes, 4);
            const std::uint32_t stringsLength = std::max<std::uint32_t>(sfx::load32(lengthBytes), 4);
            if (stringsAt + stringsLength == image.fileSize) {
                image.symbols = PeSymbolTable{symbolPointer, image.fileSize - symbolPointer};
                trailerStart = symbolPointer;
            }
        }
    }
    // Whatever else trails the sections (an installer payload, a signature
    // the directory no longer mentions) would be cut off or left at a
    // wrong offset by a rebuilt image.
    std::uint64_t overlay = 0;
    if (trailerStart > image.endOfSectionData) {
        // Padding up to the symbol table is harmless when it is all zero.
        std::vector<unsigned char> gap(static_cast<std::size_t>(
            std::min<std::uint64_t>(trailerStart - image.endOfSectionData, 1 << 16)));
        readAt(file, image.endOfSectionData, gap.data(), gap.size());
        bool zero = trailerStart - image.endOfSectionData <= gap.size();
        for (unsigned char b : gap) zero = zero && b == 0;
        if (!zero || !image.symbols) overlay = trailerStart - image.endOfSectionData;
    }
    if (overlay != 0 && purpose == Purpose::Rewrite)
        throw PeError("the stub has " + std::to_string(overlay) +
                      " bytes of data after its last section (an overlay); refusing to rewrite it");
    return image;
}

PeDataDirectory PeImage::resourceDirectory() const { return directories[kResourceDirectory]; }

std::size_t PeImage::directoryEntryOffset(std::size_t index) const { return optionalHeader + 96 + 8 * index; }

std::optional<std::uint64_t> PeImage::fileOffsetOf(std::uint32_t rva, std::uint32_t size) const {
    for (const PeSection& s : sections) {
        if (rva < s.virtualAddress) continue;
        const std::uint64_t inSection = rva - s.virtualAddress;
        if (inSection + size <= s.sizeOfRawData && inSection + size <= std::max(s.virtualSize, s.sizeOfRawData))
            return std::uint64_t{s.pointerToRawData} + inSection;
    }
    return std::nullopt;
}

}  // namespace sfxpack
