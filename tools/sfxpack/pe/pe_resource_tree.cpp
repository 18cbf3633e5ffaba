/*
 * Reads an image's resource directory into a type, name and language tree, and lets callers look
 * up, replace and order its entries. DirectoryReader turns directory offsets into bounded file
 * reads, and ResourceTree::read walks three levels with it, recording only where each leaf's bytes
 * lie. New entries go at the end of their level, so sort() has to run before the tree is laid out
 * as a section.
 */
#include "tools/sfxpack/pe/pe_resource_tree.h"

#include <algorithm>

#include "package/little_endian.h"
#include "package/text.h"
#include "tools/sfxpack/pe/pe_layout.h"

namespace sfxpack {
namespace {

using pe::resource::kHighBit;
// Limits the sum over the whole walk, not one table: several entries may lead to the same
// subtable, which is then read and counted again each time.
constexpr std::size_t kMaxEntries = 1 << 16;

// Reads pieces of the resource directory, checked against the section that
// holds it.
class DirectoryReader {
public:
    // Picks the first section whose file data covers the directory's start. With a section at RVA
    // 0x4000, file offset 0x1200 and raw size 0x600, a directory at RVA 0x4100 gives base_ 0x1300
    // and limit_ 0x500. The directory's own size field is not consulted.
    DirectoryReader(const PeImage& image, sfx::Stream& file) : image_(image), file_(file) {
        const PeDataDirectory dir = image.resourceDirectory();
        for (const PeSection& s : image.sections) {
            if (dir.rva >= s.virtualAddress && dir.rva < std::uint64_t{s.virtualAddress} + s.sizeOfRawData) {
                base_ = std::uint64_t{s.pointerToRawData} + (dir.rva - s.virtualAddress);
                limit_ = std::uint64_t{s.sizeOfRawData} - (dir.rva - s.virtualAddress);
                return;
            }
        }
        throw PeError(image.subject + "'s resource directory lies outside its sections");
    }

    // `offset` counts from the directory's start. Each read seeks first, so callers need not care
    // where the last one left the file.
    void read(std::uint64_t offset, void* buffer, std::size_t count) {
        if (offset + count > limit_) throw PeError(image_.subject + "'s resource directory is damaged");
        file_.seek(static_cast<std::int64_t>(base_ + offset), sfx::SeekOrigin::Begin);
        file_.readExact(buffer, count);
    }

    // The length counts UTF-16 units, not bytes. An empty name ends after its length field,
    // without a second read.
    std::u16string name(std::uint32_t offset) {
        unsigned char lengthBytes[2];
        read(offset, lengthBytes, 2);
        const std::uint16_t length = sfx::load16(lengthBytes);
        std::vector<unsigned char> units(std::size_t{length} * 2);
        if (!units.empty()) read(offset + 2, units.data(), units.size());
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(sfx::load16(&units[2 * i])));
        return text;
    }

    // `target` has its high bit already removed; isDirectory keeps what that bit said.
    struct Entry {
        ResourceKey key;
        std::uint32_t target;
        bool isDirectory;
    };

    std::vector<Entry> entries(std::uint32_t offset) {
        unsigned char header[pe::resource::kTableSize];
        read(offset, header, sizeof header);
        const std::size_t count = std::size_t{sfx::load16(header + pe::resource::kNamedEntries)} +
                                  sfx::load16(header + pe::resource::kIdEntries);
        // Checked before the buffer is allocated, so a table with an excessive count is refused
        // without reading its entries.
        total_ += count;
        if (total_ > kMaxEntries) throw PeError(image_.subject + "'s resource directory is damaged");
        std::vector<unsigned char> raw(count * pe::resource::kEntrySize);
        if (!raw.empty()) read(offset + pe::resource::kTableSize, raw.data(), raw.size());
        std::vector<Entry> out;
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* entry = &raw[pe::resource::kEntrySize * i];
            const std::uint32_t nameField = sfx::load32(entry + pe::resource::kEntryName);
            const std::uint32_t target = sfx::load32(entry + pe::resource::kEntryTarget);
            // The entry's own high bit decides between name and id, not its position among the
            // named and id counts: 0x80000058 is a string at offset 0x58, 0x0000000A is id 10.
            ResourceKey key = (nameField & kHighBit) ? ResourceKey::ofName(name(nameField & ~kHighBit))
                                                     : ResourceKey::ofId(static_cast<std::uint16_t>(nameField));
            out.push_back({std::move(key), target & ~kHighBit, (target & kHighBit) != 0});
        }
        return out;
    }

    // The data entry is found by directory offset, but the data it describes by RVA, so the bytes
    // may lie in a different section from the directory.
    ResourceData leaf(std::uint32_t offset) {
        unsigned char entry[pe::resource::kDataEntrySize];
        read(offset, entry, sizeof entry);
        ResourceData data;
        const std::uint32_t rva = sfx::load32(entry + pe::resource::kDataRva);
        const std::uint32_t size = sfx::load32(entry + pe::resource::kDataSize);
        data.codePage = sfx::load32(entry + pe::resource::kDataCodePage);
        data.size = size;
        data.fileOffset = image_.fileOffsetOf(rva, size);
        if (!data.fileOffset) throw PeError("a resource of " + image_.subject + " lies outside its file data");
        return data;
    }

private:
    const PeImage& image_;
    sfx::Stream& file_;
    std::uint64_t base_ = 0;
    std::uint64_t limit_ = 0;
    std::size_t total_ = 0;
};

// An id key matches no name. Case is ignored for ASCII letters here, while operator< compares the
// units exactly.
bool sameName(const ResourceKey& key, std::u16string_view name) {
    return key.name && sfx::equalsIgnoreAsciiCase(*key.name, name);
}

}  // namespace

// When only one key has a name, that key is the smaller. Names compare by unit value, so "Z"
// (0x5A) comes before "a" (0x61).
bool ResourceKey::operator<(const ResourceKey& other) const {
    if (name.has_value() != other.name.has_value()) return name.has_value();
    if (name) return *name < *other.name;
    return id < other.id;
}

ResourceTree ResourceTree::read(const PeImage& image, sfx::Stream& file) {
    ResourceTree tree;
    // Must come before the reader is built, whose constructor throws when no section covers the
    // directory.
    if (image.resourceDirectory().rva == 0) return tree;
    DirectoryReader reader(image, file);
    const auto damaged = [&] { return PeError(image.subject + "'s resource directory is damaged"); };
    const auto expectDirectory = [&](const DirectoryReader::Entry& e, bool wanted) {
        if (e.isDirectory != wanted) throw damaged();
    };
    // Types and names must lead to subtables, languages to data entries under an id; other shapes
    // are refused. Entries keep the order they have in the file.
    for (auto& typeEntry : reader.entries(0)) {
        expectDirectory(typeEntry, true);
        ResourceType type{typeEntry.key, {}};
        for (auto& nameEntry : reader.entries(typeEntry.target)) {
            expectDirectory(nameEntry, true);
            ResourceName name{nameEntry.key, {}};
            for (auto& languageEntry : reader.entries(nameEntry.target)) {
                expectDirectory(languageEntry, false);
                if (languageEntry.key.name) throw damaged();
                name.languages.push_back({languageEntry.key.id, reader.leaf(languageEntry.target)});
            }
            type.names.push_back(std::move(name));
        }
        tree.types.push_back(std::move(type));
    }
    return tree;
}

// Goes on after a type without a match, so a second entry for the same type is searched too. The
// result points into the tree's vectors; a later put() or sort() may leave it stale.
const ResourceName* ResourceTree::find(std::uint16_t type, std::u16string_view name) const {
    for (const ResourceType& t : types) {
        if (t.key != ResourceKey::ofId(type)) continue;
        for (const ResourceName& n : t.names)
            if (sameName(n.key, name)) return &n;
    }
    return nullptr;
}

// Creates the type or name if it is absent. An existing name keeps its stored spelling: putting
// "icon" over "ICON" leaves "ICON".
void ResourceTree::put(std::uint16_t type, std::u16string_view name, std::uint16_t language, ResourceData data) {
    auto t = std::find_if(types.begin(), types.end(),
                          [&](const ResourceType& x) { return x.key == ResourceKey::ofId(type); });
    // Inserting may move the vector's elements, so `t` is taken anew from insert().
    if (t == types.end()) t = types.insert(types.end(), ResourceType{ResourceKey::ofId(type), {}});
    auto n = std::find_if(t->names.begin(), t->names.end(),
                          [&](const ResourceName& x) { return sameName(x.key, name); });
    if (n == t->names.end())
        n = t->names.insert(t->names.end(), ResourceName{ResourceKey::ofName(std::u16string(name)), {}});
    n->languages.clear();
    n->languages.push_back({language, std::move(data)});
}

// Moves elements at each level, so pointers to leaves must be taken afterwards. Entries with equal
// keys keep their relative order.
void ResourceTree::sort() {
    const auto byKey = [](const auto& a, const auto& b) { return a.key < b.key; };
    std::stable_sort(types.begin(), types.end(), byKey);
    for (ResourceType& t : types) {
        std::stable_sort(t.names.begin(), t.names.end(), byKey);
        for (ResourceName& n : t.names)
            std::stable_sort(n.languages.begin(), n.languages.end(),
                             [](const auto& a, const auto& b) { return a.language < b.language; });
    }
}

}  // namespace sfxpack
