#include "tools/sfxpack/pe/pe_writer.h"

#include <algorithm>
#include <vector>

#include "package/little_endian.h"
#include "package/memory_stream.h"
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

// The output as the writer sees it: every byte written is summed into the
// checksum at the offset it lands on.
class SummingStream final : public sfx::Stream {
public:
    SummingStream(sfx::Stream& out, PeChecksum& checksum) : out_(out), checksum_(checksum) {}

    std::size_t read(void*, std::size_t) override { throw PeError("the installer is written, not read"); }
    std::size_t write(const void* buffer, std::size_t count) override {
        out_.writeExact(buffer, count);
        checksum_.add(at_, static_cast<const unsigned char*>(buffer), count);
        at_ += count;
        return count;
    }
    std::int64_t seek(std::int64_t offset, sfx::SeekOrigin origin) override {
        if (origin == sfx::SeekOrigin::Current && offset == 0) return static_cast<std::int64_t>(at_);
        at_ = static_cast<std::uint64_t>(out_.seek(offset, origin));
        return static_cast<std::int64_t>(at_);
    }

private:
    sfx::Stream& out_;
    PeChecksum& checksum_;
    std::uint64_t at_ = 0;
};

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

struct PackedImageWriter::State {
    State(const PeImage& i, sfx::Stream& o, sfx::Stream& f) : image(i), original(o), out(f), summed(f, checksum) {}

    const PeImage& image;
    sfx::Stream& original;
    sfx::Stream& out;
    PeChecksum checksum;
    SummingStream summed;

    ResourcePlacement placement = ResourcePlacement::RebuildLastSection;
    std::optional<std::size_t> rebuilt;
    std::uint64_t imageEnd = 0;
    std::uint64_t rawPointer = 0;
    std::uint64_t virtualAddress = 0;
    std::uint32_t oldRawSize = 0;
    // The section's bytes before the streamed leaf as first written, to be
    // taken out of the checksum when they are written again.
    std::vector<unsigned char> front;
    std::uint64_t leafStart = 0;
    bool streamed = false;
    bool finished = false;
};

PackedImageWriter::PackedImageWriter(const PeImage& image, sfx::Stream& original, ResourceTree& tree,
                                     sfx::Stream& out, const std::function<void(std::uint64_t)>& progress)
    : state_(std::make_unique<State>(image, original, out)) {
    State& s = *state_;
    s.placement = PlanResourcePlacement(image);
    s.rebuilt = lastSectionHoldingResources(image);
    tree.sort();

    s.imageEnd = alignUp(image.sizeOfHeaders, image.sectionAlignment);
    for (std::size_t i = 0; i < image.sections.size(); ++i)
        if (!s.rebuilt || i != *s.rebuilt)
            s.imageEnd = std::max(s.imageEnd, virtualEnd(image.sections[i], image.sectionAlignment));

    if (s.placement == ResourcePlacement::RebuildLastSection) {
        const PeSection& section = image.sections[*s.rebuilt];
        s.rawPointer = section.pointerToRawData;
        s.virtualAddress = section.virtualAddress;
        s.oldRawSize = section.sizeOfRawData;
        if (s.rawPointer < image.headers.size()) throw PeError("the stub's resource section overlaps its headers");
        copyRange(original, 0, s.rawPointer, s.summed);
    } else {
        // On a page of the file, not only on the stub's file alignment: a
        // loader can then map the package straight from the file instead of
        // reading all of it into memory at start (Wine does) and giving that
        // memory back at exit. 4096 is a multiple of every file alignment up
        // to a page.
        s.rawPointer = alignUp(image.endOfSectionData, std::max<std::uint64_t>(image.fileAlignment, kPageSize));
        s.virtualAddress = s.imageEnd;
        if (image.endOfSectionData < image.headers.size()) throw PeError("the stub's sections overlap its headers");
        copyRange(original, 0, image.endOfSectionData, s.summed);
        writeZeros(s.summed, s.rawPointer - image.endOfSectionData);
    }
    if (s.virtualAddress > 0x7FFFFFFF) throw PeError("the stub's image is too large");

    const ResourceSection section(tree, static_cast<std::uint32_t>(s.virtualAddress));
    s.streamed = section.hasStreamed();
    if (s.streamed) {
        sfx::MemoryStream front;
        section.write(original, front);
        s.front = front.bytes();
        s.summed.writeExact(s.front.data(), s.front.size());
    } else {
        section.write(original, s.summed, progress);
    }
    s.leafStart = static_cast<std::uint64_t>(s.summed.position());
}

PackedImageWriter::~PackedImageWriter() = default;

sfx::Stream& PackedImageWriter::leaf() { return state_->summed; }

std::uint64_t PackedImageWriter::leafBytes() const {
    return static_cast<std::uint64_t>(state_->summed.position()) - state_->leafStart;
}

void PackedImageWriter::finish(ResourceTree& tree) {
    State& s = *state_;
    const PeImage& image = s.image;
    if (s.finished) throw PeError("the image is finished already");
    s.finished = true;
    tree.sort();
    const ResourceSection section(tree, static_cast<std::uint32_t>(s.virtualAddress));
    if (section.hasStreamed() != s.streamed ||
        (s.streamed && (section.streamedOffset() != s.front.size() ||
                        section.size() - section.streamedOffset() != leafBytes())))
        throw PeError("the resources changed their layout while the image was written");
    const std::uint64_t rawSize = alignUp(section.size(), image.fileAlignment);
    writeZeros(s.summed, rawSize - section.size());

    std::vector<unsigned char> headers = image.headers;
    unsigned char* coff = headers.data() + image.coffHeader;
    unsigned char* optional = headers.data() + image.optionalHeader;
    if (image.symbols) {
        const std::uint64_t at = s.rawPointer + rawSize;
        copyRange(s.original, image.symbols->offset, image.symbols->size, s.summed);
        sfx::store32(coff + pe::coff::kPointerToSymbolTable, static_cast<std::uint32_t>(at));
    }
    const std::uint64_t total = static_cast<std::uint64_t>(s.summed.position());
    if (total > 0xFFFFFFFFu || s.virtualAddress + section.size() > 0xFFFFFFFFu)
        throw PeError("the packed image would not fit into a PE32 file");

    if (s.placement == ResourcePlacement::RebuildLastSection) {
        unsigned char* h = headers.data() + image.sectionHeaderOffset(*s.rebuilt);
        sfx::store32(h + pe::section::kVirtualSize, section.size());
        sfx::store32(h + pe::section::kSizeOfRawData, static_cast<std::uint32_t>(rawSize));
    } else {
        unsigned char* h = headers.data() + image.sectionHeaderOffset(image.sections.size());
        const bool named = std::any_of(image.sections.begin(), image.sections.end(),
                                       [](const PeSection& x) { return x.name == ".rsrc"; });
        const std::string name = named ? kAppendedResourceSectionName : ".rsrc";
        std::copy(name.begin(), name.end(), h + pe::section::kName);
        sfx::store32(h + pe::section::kVirtualSize, section.size());
        sfx::store32(h + pe::section::kVirtualAddress, static_cast<std::uint32_t>(s.virtualAddress));
        sfx::store32(h + pe::section::kSizeOfRawData, static_cast<std::uint32_t>(rawSize));
        sfx::store32(h + pe::section::kPointerToRawData, static_cast<std::uint32_t>(s.rawPointer));
        sfx::store32(h + pe::section::kCharacteristics, kSectionFlags);
        sfx::store16(coff + pe::coff::kNumberOfSections, static_cast<std::uint32_t>(image.sections.size() + 1));
    }
    unsigned char* initializedData = optional + pe::optional::kSizeOfInitializedData;
    sfx::store32(initializedData,
                 static_cast<std::uint32_t>(sfx::load32(initializedData) + rawSize - s.oldRawSize));
    sfx::store32(optional + pe::optional::kSizeOfImage,
                 static_cast<std::uint32_t>(
                     alignUp(std::max(s.imageEnd, s.virtualAddress + section.size()), image.sectionAlignment)));
    unsigned char* directory = headers.data() + image.directoryEntryOffset(pe::optional::kResourceDirectory);
    sfx::store32(directory + pe::optional::kDirectoryRva, static_cast<std::uint32_t>(s.virtualAddress));
    sfx::store32(directory + pe::optional::kDirectorySize, section.size());
    sfx::store32(optional + pe::optional::kCheckSum, 0);

    // The resource directory and the small leaves again, now with their
    // final sizes and bytes, then the headers over the stub's own.
    if (s.streamed) {
        sfx::MemoryStream front;
        section.write(s.original, front);
        s.checksum.remove(s.rawPointer, s.front.data(), s.front.size());
        s.summed.seek(static_cast<std::int64_t>(s.rawPointer), sfx::SeekOrigin::Begin);
        s.summed.writeExact(front.bytes().data(), front.bytes().size());
    }
    s.checksum.remove(0, image.headers.data(), image.headers.size());
    s.summed.seek(0, sfx::SeekOrigin::Begin);
    s.summed.writeExact(headers.data(), headers.size());
    const std::uint64_t checksumAt = image.optionalHeader + pe::optional::kCheckSum;
    unsigned char checksum[4];
    sfx::store32(checksum, s.checksum.value(total));
    s.out.seek(static_cast<std::int64_t>(checksumAt), sfx::SeekOrigin::Begin);
    s.out.writeExact(checksum, 4);
    s.out.seek(0, sfx::SeekOrigin::End);
}

void WritePackedImage(const PeImage& image, sfx::Stream& original, ResourceTree& tree, sfx::Stream& out,
                      const std::function<void(std::uint64_t)>& progress) {
    PackedImageWriter writer(image, original, tree, out, progress);
    writer.finish(tree);
}

}  // namespace sfxpack
