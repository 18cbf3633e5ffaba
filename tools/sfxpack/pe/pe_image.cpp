/*
 * Parses a PE32 file in stages that fill one shared PeImage, and each stage relies on what the one
 * before has checked. The DOS header gives the place of the COFF header, which gives the places of
 * the optional header and section table; the optional header gives the size of the headers, which
 * are then loaded whole. The sections are read from that copy, and their furthest end decides what
 * counts as trailing data. Reading for a rewrite also refuses signed files and unknown trailing
 * data. The lookup methods work on the stored result without touching the file.
 */
#include "tools/sfxpack/pe/pe_image.h"

#include <algorithm>

#include "package/little_endian.h"
#include "tools/sfxpack/pe/pe_layout.h"

namespace sfxpack {
namespace {

// The fields of the COFF header that reading needs beyond the image's own.
struct CoffFields {
    std::uint16_t sectionCount = 0;
    std::uint32_t symbolPointer = 0;
    std::uint32_t symbolCount = 0;
};

// Clearing the lowest set bit leaves nothing for a power of two: 0x200 & 0x1FF is 0, while 0x300 &
// 0x2FF is 0x200. Zero would pass that test and is excluded first.
bool isPowerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Reads exactly `count` bytes and turns a short read into a PeError that tells the user the file
// is incomplete. Other stream errors pass through unchanged.
void readAt(sfx::Stream& file, std::uint64_t offset, void* buffer, std::size_t count, const std::string& subject) {
    file.seek(static_cast<std::int64_t>(offset), sfx::SeekOrigin::Begin);
    try {
        file.readExact(buffer, count);
    } catch (const sfx::StreamReadError&) {
        throw PeError(subject + " is cut short: its headers point past the end of the file; copy it again in full");
    }
}

// The MS-DOS header: where the PE signature stands.
std::uint32_t readDosHeader(sfx::Stream& file, std::uint64_t fileSize, const std::string& subject) {
    unsigned char dos[pe::dos::kSize];
    // Tested before reading, so that a tiny file is reported as not being an executable instead of
    // as cut short.
    if (fileSize < sizeof dos) throw PeError(subject + " is not a PE32 executable (too short)");
    readAt(file, 0, dos, sizeof dos, subject);
    if (dos[0] != 'M' || dos[1] != 'Z') throw PeError(subject + " is not a PE32 executable (no MZ header)");
    const std::uint32_t peOffset = sfx::load32(dos + pe::dos::kNewHeaderOffset);
    // The subtraction cannot wrap: the file holds at least the 64-byte DOS header, and the
    // signature, COFF header and magic need 4 + 20 + 2 = 26 bytes. Passing this test also means
    // that readCoffHeader's first read lies inside the file.
    if (peOffset < sizeof dos || peOffset > fileSize - pe::kSignatureSize - pe::coff::kSize - pe::optional::kMagicSize ||
        peOffset > (1u << 20))
        throw PeError(subject + " is not a PE32 executable (no PE header)");
    return peOffset;
}

// The signature, the COFF header and the optional header's magic, which
// alone tells PE32 from PE32+.
CoffFields readCoffHeader(sfx::Stream& file, std::uint32_t peOffset, PeImage& image) {
    const std::string& subject = image.subject;
    unsigned char signature[pe::kSignatureSize + pe::coff::kSize + pe::optional::kMagicSize];
    readAt(file, peOffset, signature, sizeof signature, subject);
    if (signature[0] != 'P' || signature[1] != 'E' || signature[2] != 0 || signature[3] != 0)
        throw PeError(subject + " is not a PE32 executable (no PE signature)");
    const unsigned char* coff = signature + pe::kSignatureSize;
    const std::uint16_t magic = sfx::load16(coff + pe::coff::kSize + pe::optional::kMagic);
    // Checked before the machine type, so that a 64-bit image gets the message that explains it
    // and not just "not an i386 executable".
    if (magic == pe::optional::kMagicPe32Plus)
        throw PeError(subject + " is a 64-bit PE32+ image; the setup stub must be a 32-bit PE32 executable");
    if (magic != pe::optional::kMagicPe32)
        throw PeError(subject + " is not a PE32 executable (unknown optional header)");
    if (sfx::load16(coff + pe::coff::kMachine) != pe::coff::kMachineI386)
        throw PeError(subject + " is not an i386 executable");

    const std::uint16_t optionalSize = sfx::load16(coff + pe::coff::kSizeOfOptionalHeader);
    image.coffHeader = peOffset + pe::kSignatureSize;
    image.optionalHeader = image.coffHeader + pe::coff::kSize;
    // The section table follows the optional header at its declared size, which may differ from
    // the usual one, so the place is computed and not assumed.
    image.sectionTable = image.optionalHeader + optionalSize;
    // Ensures that the fixed fields read by readOptionalHeader belong to the optional header and
    // not to the section table behind it.
    if (optionalSize < pe::optional::kDataDirectories) throw PeError(subject + "'s optional header is too short");
    return {sfx::load16(coff + pe::coff::kNumberOfSections), sfx::load32(coff + pe::coff::kPointerToSymbolTable),
            sfx::load32(coff + pe::coff::kNumberOfSymbols)};
}

// The optional header's layout fields, then the whole of the headers and
// the data directories in them.
void readOptionalHeader(sfx::Stream& file, std::uint16_t sectionCount, PeImage& image,
                        PeImage::Purpose purpose) {
    const std::string& subject = image.subject;
    unsigned char optional[pe::optional::kDataDirectories];
    readAt(file, image.optionalHeader, optional, sizeof optional, subject);
    image.sectionAlignment = sfx::load32(optional + pe::optional::kSectionAlignment);
    image.fileAlignment = sfx::load32(optional + pe::optional::kFileAlignment);
    image.sizeOfHeaders = sfx::load32(optional + pe::optional::kSizeOfHeaders);
    const std::uint32_t directoryCount = sfx::load32(optional + pe::optional::kNumberOfRvaAndSizes);
    if (!isPowerOfTwo(image.sectionAlignment) || !isPowerOfTwo(image.fileAlignment) ||
        image.fileAlignment > image.sectionAlignment || image.fileAlignment > 0x10000)
        throw PeError(subject + "'s section or file alignment is invalid");
    // Widened to 64 bits so that a large section count or offset cannot wrap and slip past the
    // comparison below.
    const std::uint64_t tableEnd = image.sectionTable + std::uint64_t{sectionCount} * pe::section::kSize;
    const std::uint64_t optionalSize = image.sectionTable - image.optionalHeader;
    // Everything read from image.headers later depends on this: the section table ends within the
    // headers, the headers end within the file, and the declared directories fit the optional
    // header. With 16 directories that header needs 96 + 16 * 8 = 224 bytes. It also bounds the
    // resize below by the file's size.
    if (tableEnd > image.sizeOfHeaders || image.sizeOfHeaders > image.fileSize ||
        optionalSize < pe::optional::kDataDirectories + pe::optional::kDataDirectorySize * std::uint64_t{directoryCount})
        throw PeError(subject + "'s headers are damaged");
    // resourceDirectory() indexes the list without a check and relies on this refusal.
    if (directoryCount <= pe::optional::kResourceDirectory) throw PeError(subject + " has no resource data directory");

    image.headers.resize(image.sizeOfHeaders);
    readAt(file, 0, image.headers.data(), image.headers.size(), subject);
    // Directories beyond the known maximum are not stored, although the size check above counted
    // them.
    for (std::uint32_t i = 0; i < directoryCount && i < pe::optional::kMaxDataDirectories; ++i) {
        const unsigned char* d = image.headers.data() + image.directoryEntryOffset(i);
        image.directories.push_back(
            {sfx::load32(d + pe::optional::kDirectoryRva), sfx::load32(d + pe::optional::kDirectorySize)});
    }
    constexpr std::size_t security = pe::optional::kSecurityDirectory;
    // The list may be shorter than the security index, hence the size test. A rewrite would
    // invalidate the signature; other purposes accept a signed file.
    if (purpose == PeImage::Purpose::Rewrite && image.directories.size() > security &&
        (image.directories[security].rva != 0 || image.directories[security].size != 0))
        throw PeError(
            subject + " carries an Authenticode signature; pack the unsigned stub and sign after packing");
}

void readSectionTable(std::uint16_t sectionCount, PeImage& image) {
    const std::string& subject = image.subject;
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const unsigned char* h = image.headers.data() + image.sectionHeaderOffset(i);
        PeSection s;
        // A name that fills all of its bytes has no terminating zero, so the loop needs both
        // limits.
        for (std::size_t c = 0; c < pe::section::kNameSize && h[pe::section::kName + c] != 0; ++c)
            s.name.push_back(static_cast<char>(h[pe::section::kName + c]));
        s.virtualSize = sfx::load32(h + pe::section::kVirtualSize);
        s.virtualAddress = sfx::load32(h + pe::section::kVirtualAddress);
        s.sizeOfRawData = sfx::load32(h + pe::section::kSizeOfRawData);
        s.pointerToRawData = sfx::load32(h + pe::section::kPointerToRawData);
        s.characteristics = sfx::load32(h + pe::section::kCharacteristics);
        // A section without raw data, such as one of zero-initialized variables, takes no room in
        // the file, so its pointer is not checked.
        if (s.sizeOfRawData != 0) {
            const std::uint64_t end = std::uint64_t{s.pointerToRawData} + s.sizeOfRawData;
            if (end > image.fileSize)
                throw PeError(subject + " is cut short: section " + s.name +
                              " ends past the file; copy it again in full");
            // Sections need not be stored in table order, so the furthest end is kept, not the
            // last one.
            if (end > image.endOfSectionData) image.endOfSectionData = end;
        }
        image.sections.push_back(s);
    }
    // Without this, an image with no raw data would have its own headers counted as trailing data.
    if (image.endOfSectionData < image.sizeOfHeaders) image.endOfSectionData = image.sizeOfHeaders;
}

// What follows the sections: a COFF symbol table (with its string table) is
// the one kind of data there that is understood well enough to carry along.
void readTrailer(sfx::Stream& file, const CoffFields& coff, PeImage& image, PeImage::Purpose purpose) {
    const std::string& subject = image.subject;
    std::uint64_t trailerStart = image.fileSize;
    // A symbol table that starts before the end of the section data is not part of the trailer and
    // is left unrecorded.
    if (coff.symbolPointer != 0 && coff.symbolPointer >= image.endOfSectionData) {
        const std::uint64_t stringsAt = coff.symbolPointer + std::uint64_t{coff.symbolCount} * pe::coff::kSymbolSize;
        if (stringsAt + 4 <= image.fileSize) {
            unsigned char lengthBytes[4];
            readAt(file, stringsAt, lengthBytes, 4, subject);
            // The string table begins with its own length, which includes those four bytes, so
            // smaller values are raised to 4.
            const std::uint32_t stringsLength = std::max<std::uint32_t>(sfx::load32(lengthBytes), 4);
            // The tables are accepted only if they end exactly at the end of the file. For a
            // symbol table at 4096 with 10 symbols of 18 bytes, the strings start at 4276; with a
            // length of 4 the file must be 4280 bytes long. If more follows, everything after the
            // sections is judged as an overlay.
            if (stringsAt + stringsLength == image.fileSize) {
                image.symbols = PeSymbolTable{coff.symbolPointer, image.fileSize - coff.symbolPointer};
                trailerStart = coff.symbolPointer;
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
        readAt(file, image.endOfSectionData, gap.data(), gap.size(), subject);
        // Only the first 64 KiB of the gap are read, so a longer gap counts as not zero without
        // being examined.
        bool zero = trailerStart - image.endOfSectionData <= gap.size();
        for (unsigned char b : gap) zero = zero && b == 0;
        // Zero bytes are excused only as padding before a recognized symbol table; without one,
        // even an all-zero tail is an overlay.
        if (!zero || !image.symbols) overlay = trailerStart - image.endOfSectionData;
    }
    if (overlay != 0 && purpose == PeImage::Purpose::Rewrite)
        throw PeError(subject + " has " + std::to_string(overlay) +
                      " bytes of data after its last section (an overlay); refusing to rewrite it");
}

}  // namespace

PeImage PeImage::read(sfx::Stream& file, Purpose purpose) {
    PeImage image;
    // Set before the first stage, since the stages begin their error messages with it.
    image.subject = purpose == Purpose::Rewrite ? "the stub" : "the file";
    image.fileSize = static_cast<std::uint64_t>(file.size());
    const std::uint32_t peOffset = readDosHeader(file, image.fileSize, image.subject);
    const CoffFields coff = readCoffHeader(file, peOffset, image);
    readOptionalHeader(file, coff.sectionCount, image, purpose);
    readSectionTable(coff.sectionCount, image);
    readTrailer(file, coff, image, purpose);
    return image;
}

PeDataDirectory PeImage::resourceDirectory() const { return directories[pe::optional::kResourceDirectory]; }

std::size_t PeImage::directoryEntryOffset(std::size_t index) const {
    return optionalHeader + pe::optional::directoryEntry(index);
}

std::size_t PeImage::sectionHeaderOffset(std::size_t index) const { return sectionTable + pe::section::kSize * index; }

// Translates an address in the loaded image to its place in the file. For a section at address
// 0x1000 with 0x600 raw bytes at file offset 0x400, address 0x1010 with size 0x20 gives 0x410.
// Returns nullopt when no section holds the whole range.
std::optional<std::uint64_t> PeImage::fileOffsetOf(std::uint32_t rva, std::uint32_t size) const {
    for (const PeSection& s : sections) {
        // Skipping these also keeps the unsigned subtraction below from wrapping.
        if (rva < s.virtualAddress) continue;
        const std::uint64_t inSection = rva - s.virtualAddress;
        // The whole range must have bytes in the file; the part of a section that is only
        // zero-filled in memory has none. The sums are 64-bit, so a huge size cannot wrap into
        // range.
        if (inSection + size <= s.sizeOfRawData && inSection + size <= std::max(s.virtualSize, s.sizeOfRawData))
            return std::uint64_t{s.pointerToRawData} + inSection;
    }
    return std::nullopt;
}

}  // namespace sfxpack
