/*
 * Writes a copy of a PE32 image with a new resource section, either in place of the old one at the
 * end or as an added section. One helper tests whether the old section can be replaced, and both
 * the planning and the writing rely on its answer. The body goes out front to back, with the final
 * headers written over the copied ones once sizes and positions are known, and the checksum last.
 * The output must therefore be seekable and start out empty.
 */
#include "tools/sfxpack/pe/pe_writer.h"

#include <algorithm>
#include <vector>

#include "package/little_endian.h"
#include "tools/sfxpack/pe/copy_range.h"
#include "tools/sfxpack/pe/pe_checksum.h"
#include "tools/sfxpack/pe/pe_layout.h"
#include "tools/sfxpack/pe/pe_resource_section.h"

namespace sfxpack {
namespace {

constexpr std::uint32_t kSectionFlags = pe::section::kInitializedData | pe::section::kMemoryRead;
constexpr std::uint64_t kPageSize = 4096;

// Where a section's address range ends, as the loader maps it.
std::uint64_t virtualEnd(const PeSection& s, std::uint32_t alignment) {
    // A virtual size of zero means the raw size counts. Address 0x3000 with extent 0x1234 and
    // alignment 0x1000 ends at 0x5000.
    const std::uint32_t extent = s.virtualSize != 0 ? s.virtualSize : s.sizeOfRawData;
    return alignUp(std::uint64_t{s.virtualAddress} + extent, alignment);
}

// Finds the section that can be replaced without moving another: highest in memory, last in the
// file, and starting with the resource directory. Returns nullopt if one of these fails, which
// leads to an appended section.
std::optional<std::size_t> lastSectionHoldingResources(const PeImage& image) {
    const PeDataDirectory dir = image.resourceDirectory();
    if (dir.rva == 0 || image.sections.empty()) return std::nullopt;
    std::size_t last = 0;
    for (std::size_t i = 1; i < image.sections.size(); ++i)
        if (image.sections[i].virtualAddress > image.sections[last].virtualAddress) last = i;
    const PeSection& s = image.sections[last];
    // The new contents start with the directory, so anything stored ahead of it in this section
    // would be lost.
    if (s.virtualAddress != dir.rva || s.sizeOfRawData == 0) return std::nullopt;
    if (std::uint64_t{s.pointerToRawData} + s.sizeOfRawData != image.endOfSectionData) return std::nullopt;
    for (std::size_t i = 0; i < image.sections.size(); ++i) {
        const PeSection& o = image.sections[i];
        // Sections without file data are passed over, as their file pointer locates nothing.
        if (i != last && o.sizeOfRawData != 0 && o.pointerToRawData >= s.pointerToRawData) return std::nullopt;
    }
    return last;
}

void writeZeros(sfx::Stream& out, std::uint64_t count) {
    static const unsigned char zeros[4096] = {};
    while (count > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof zeros));
        out.writeExact(zeros, piece);
        count -= piece;
    }
}

}  // namespace

// Throws PeError when neither placement is possible, so it can be called to test a stub before
// packing.
ResourcePlacement PlanResourcePlacement(const PeImage& image) {
    if (lastSectionHoldingResources(image)) return ResourcePlacement::RebuildLastSection;
    const std::size_t tableEnd = image.sectionHeaderOffset(image.sections.size());
    const std::size_t newEnd = tableEnd + pe::section::kSize;
    std::uint64_t firstData = image.sizeOfHeaders;
    for (const PeSection& s : image.sections)
        if (s.sizeOfRawData != 0) firstData = std::min<std::uint64_t>(firstData, s.pointerToRawData);
    // The 40 bytes after the table must end before the headers do and before the first section
    // data, and must be zero, since other data may stand there. Five sections with the table at
    // 376 put the new header at 576 to 616. The size test comes first and keeps the loop inside
    // the headers buffer.
    bool free = image.sections.size() < pe::section::kMaxCount && newEnd <= firstData;
    for (std::size_t i = tableEnd; free && i < newEnd; ++i) free = image.headers[i] == 0;
    if (!free)
        throw PeError("the stub's headers have no room for another section header; "
                      "link it with the resource section last or with more header space");
    return ResourcePlacement::AppendSection;
}

void WritePackedImage(const PeImage& image, sfx::Stream& original, ResourceTree& tree, sfx::Stream& out,
                      const std::function<void(std::uint64_t)>& progress) {
    // Repeats the planning, so an unsuitable stub is refused before anything is written. `rebuilt`
    // has a value exactly when the placement is RebuildLastSection.
    const ResourcePlacement placement = PlanResourcePlacement(image);
    const std::optional<std::size_t> rebuilt = lastSectionHoldingResources(image);
    // Must precede the ResourceSection below, which keeps pointers to the leaves.
    tree.sort();

    // End of the address space that stays in use. The section being rebuilt is left out because
    // its size changes; starting from the headers covers an image without sections.
    std::uint64_t imageEnd = alignUp(image.sizeOfHeaders, image.sectionAlignment);
    for (std::size_t i = 0; i < image.sections.size(); ++i)
        if (!rebuilt || i != *rebuilt) imageEnd = std::max(imageEnd, virtualEnd(image.sections[i], image.sectionAlignment));

    std::uint64_t rawPointer;
    std::uint64_t virtualAddress;
    std::uint32_t oldRawSize = 0;
    if (placement == ResourcePlacement::RebuildLastSection) {
        const PeSection& s = image.sections[*rebuilt];
        rawPointer = s.pointerToRawData;
        virtualAddress = s.virtualAddress;
        oldRawSize = s.sizeOfRawData;
        // The old resource bytes are left behind here; leaves that are kept are read from
        // `original` later.
        copyRange(original, 0, rawPointer, out);
    } else {
        // On a page of the file, not only on the stub's file alignment: a
        // loader can then map the package straight from the file instead of
        // reading all of it into memory at start (Wine does) and giving that
        // memory back at exit. 4096 is a multiple of every file alignment up
        // to a page.
        rawPointer = alignUp(image.endOfSectionData, std::max<std::uint64_t>(image.fileAlignment, kPageSize));
        virtualAddress = imageEnd;
        // With section data ending at 0x5200, the new section starts at 0x6000 and 0xE00 zeros
        // fill the gap.
        copyRange(original, 0, image.endOfSectionData, out);
        writeZeros(out, rawPointer - image.endOfSectionData);
    }
    if (virtualAddress > 0x7FFFFFFF) throw PeError("the stub's image is too large");

    const ResourceSection section(tree, static_cast<std::uint32_t>(virtualAddress));
    section.write(original, out, progress);
    // The file size is padded while the virtual size stays exact: 0x1234 bytes at file alignment
    // 0x200 become 0x1400, with 0x1CC zeros.
    const std::uint64_t rawSize = alignUp(section.size(), image.fileAlignment);
    writeZeros(out, rawSize - section.size());

    std::vector<unsigned char> headers = image.headers;
    unsigned char* coff = headers.data() + image.coffHeader;
    unsigned char* optional = headers.data() + image.optionalHeader;
    // The symbol table moves behind the new section, so its pointer changes while the symbol count
    // stays valid.
    if (image.symbols) {
        const std::uint64_t at = rawPointer + rawSize;
        copyRange(original, image.symbols->offset, image.symbols->size, out);
        sfx::store32(coff + pe::coff::kPointerToSymbolTable, static_cast<std::uint32_t>(at));
    }
    // Writing began at 0, so the position is the file's length. The check also covers the symbol
    // pointer stored above, as it throws before the patched headers are written.
    const std::uint64_t total = static_cast<std::uint64_t>(out.position());
    if (total > 0xFFFFFFFFu || virtualAddress + section.size() > 0xFFFFFFFFu)
        throw PeError("the packed image would not fit into a PE32 file");

    // Address, file pointer, name and flags stay as they were; only the two sizes change.
    if (placement == ResourcePlacement::RebuildLastSection) {
        unsigned char* h = headers.data() + image.sectionHeaderOffset(*rebuilt);
        sfx::store32(h + pe::section::kVirtualSize, section.size());
        sfx::store32(h + pe::section::kSizeOfRawData, static_cast<std::uint32_t>(rawSize));
    } else {
        unsigned char* h = headers.data() + image.sectionHeaderOffset(image.sections.size());
        const bool named = std::any_of(image.sections.begin(), image.sections.end(),
                                       [](const PeSection& s) { return s.name == ".rsrc"; });
        const std::string name = named ? kAppendedResourceSectionName : ".rsrc";
        // The name must fit 8 bytes. A shorter one needs no terminator here, because planning
        // found the slot zero; the header fields not set below stay zero for the same reason.
        std::copy(name.begin(), name.end(), h + pe::section::kName);
        sfx::store32(h + pe::section::kVirtualSize, section.size());
        sfx::store32(h + pe::section::kVirtualAddress, static_cast<std::uint32_t>(virtualAddress));
        sfx::store32(h + pe::section::kSizeOfRawData, static_cast<std::uint32_t>(rawSize));
        sfx::store32(h + pe::section::kPointerToRawData, static_cast<std::uint32_t>(rawPointer));
        sfx::store32(h + pe::section::kCharacteristics, kSectionFlags);
        sfx::store16(coff + pe::coff::kNumberOfSections, static_cast<std::uint32_t>(image.sections.size() + 1));
    }
    unsigned char* initializedData = optional + pe::optional::kSizeOfInitializedData;
    // Counts only the change: 0x8000 with 0x1400 new and 0x600 old bytes gives 0x8E00. For an
    // appended section oldRawSize is 0.
    sfx::store32(initializedData, static_cast<std::uint32_t>(sfx::load32(initializedData) + rawSize - oldRawSize));
    // Rounded up to whole sections: address 0x7000 plus 0x1234 bytes gives 0x9000 at alignment
    // 0x1000.
    sfx::store32(optional + pe::optional::kSizeOfImage,
                 static_cast<std::uint32_t>(
                     alignUp(std::max(imageEnd, virtualAddress + section.size()), image.sectionAlignment)));
    unsigned char* directory = headers.data() + image.directoryEntryOffset(pe::optional::kResourceDirectory);
    sfx::store32(directory + pe::optional::kDirectoryRva, static_cast<std::uint32_t>(virtualAddress));
    sfx::store32(directory + pe::optional::kDirectorySize, section.size());
    sfx::store32(optional + pe::optional::kCheckSum, 0);

    // The checksum depends on the final headers, so they go in first with that field zero, and the
    // result is then stored in its place.
    out.seek(0, sfx::SeekOrigin::Begin);
    out.writeExact(headers.data(), headers.size());
    const std::uint64_t checksumAt = image.optionalHeader + pe::optional::kCheckSum;
    unsigned char checksum[4];
    sfx::store32(checksum, ComputePeChecksum(out, checksumAt));
    out.seek(static_cast<std::int64_t>(checksumAt), sfx::SeekOrigin::Begin);
    out.writeExact(checksum, 4);
    // Leaves the position at the end of the finished file.
    out.seek(0, sfx::SeekOrigin::End);
}

}  // namespace sfxpack
