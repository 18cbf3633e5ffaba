#include "tools/sfxpack/pe/pe_resource_section.h"

#include <algorithm>

#include "package/little_endian.h"
#include "tools/sfxpack/pe/copy_range.h"
#include "tools/sfxpack/pe/pe_layout.h"

namespace sfxpack {
namespace {

using pe::resource::kHighBit;
constexpr std::size_t kDirectoryHeader = pe::resource::kTableSize;
constexpr std::size_t kDirectoryEntry = pe::resource::kEntrySize;
constexpr std::size_t kDataEntry = pe::resource::kDataEntrySize;

// Entry `index` of the table at `table`: its name or id, and what it leads to.
void putEntry(unsigned char* table, std::size_t index, std::uint32_t name, std::uint32_t target) {
    unsigned char* entry = table + kDirectoryHeader + kDirectoryEntry * index;
    sfx::store32(entry + pe::resource::kEntryName, name);
    sfx::store32(entry + pe::resource::kEntryTarget, target);
}

std::uint64_t align(std::uint64_t v, std::uint64_t a) { return (v + a - 1) / a * a; }

template <typename Children>
std::size_t directorySize(const Children& children) {
    return kDirectoryHeader + kDirectoryEntry * children.size();
}

template <typename Children>
void putDirectoryHeader(unsigned char* p, const Children& children) {
    std::uint32_t named = 0;
    for (const auto& c : children) {
        // ResourceLanguage has no key member, so at the language level this drops out and each
        // child counts as an id entry.
        if constexpr (requires { c.key; }) named += c.key.name ? 1 : 0;
    }
    // Characteristics, time stamp and version stay zero: the same input
    // gives the same bytes.
    sfx::store16(p + pe::resource::kNamedEntries, named);
    sfx::store16(p + pe::resource::kIdEntries, static_cast<std::uint32_t>(children.size()) - named);
}

}  // namespace

ResourceSection::ResourceSection(const ResourceTree& tree, std::uint32_t baseRva) {
    // Pass 1: offsets of every directory, string and data entry.
    std::size_t directories = directorySize(tree.types);
    std::size_t leaves = 0;
    std::size_t strings = 0;
    for (const ResourceType& t : tree.types) {
        directories += directorySize(t.names);
        if (t.key.name) strings += 2 + 2 * t.key.name->size();
        for (const ResourceName& n : t.names) {
            directories += directorySize(n.languages);
            if (n.key.name) strings += 2 + 2 * n.key.name->size();
            leaves += n.languages.size();
        }
    }
    const std::size_t stringsAt = directories;
    const std::size_t entriesAt = static_cast<std::size_t>(align(stringsAt + strings, 4));
    std::uint64_t end = align(entriesAt + kDataEntry * leaves, 8);
    head_.assign(static_cast<std::size_t>(end), 0);

    // Leaf data: file and memory leaves first, stream leaves at the end.
    std::vector<const ResourceData*> order;
    for (const ResourceType& t : tree.types)
        for (const ResourceName& n : t.names)
            for (const ResourceLanguage& l : n.languages) order.push_back(&l.data);
    std::stable_partition(order.begin(), order.end(),
                          [](const ResourceData* d) { return d->stream == nullptr && !d->streamed; });
    std::stable_partition(order.begin(), order.end(), [](const ResourceData* d) { return !d->streamed; });
    if (std::count_if(order.begin(), order.end(), [](const ResourceData* d) { return d->streamed; }) > 1)
        throw PeError("more than one streamed resource");
    for (const ResourceData* d : order) {
        end = align(end, 8);
        if (d->streamed) {
            streamedOffset_ = static_cast<std::uint32_t>(end);
            streamed_ = true;
        }
        if (end + d->size > 0xFFFFFFFFu - baseRva) throw PeError("the resources do not fit into a PE32 image");
        blobs_.push_back({d, static_cast<std::uint32_t>(end)});
        end += d->size;
    }
    size_ = static_cast<std::uint32_t>(end);
    if (!streamed_) streamedOffset_ = size_;
    const auto offsetOf = [&](const ResourceData* d) {
        return std::find_if(blobs_.begin(), blobs_.end(), [&](const Blob& b) { return b.data == d; })->offset;
    };

    // Pass 2: fill the directories breadth-first.
    unsigned char* p = head_.data();
    std::size_t nextDirectory = directorySize(tree.types);
    std::size_t nextString = stringsAt;
    std::size_t nextEntry = entriesAt;
    const auto nameField = [&](const ResourceKey& key) -> std::uint32_t {
        if (!key.name) return key.id;
        const std::size_t at = nextString;
        sfx::store16(p + at, static_cast<std::uint32_t>(key.name->size()));
        for (std::size_t i = 0; i < key.name->size(); ++i) sfx::store16(p + at + 2 + 2 * i, (*key.name)[i]);
        nextString += 2 + 2 * key.name->size();
        return kHighBit | static_cast<std::uint32_t>(at);
    };

    putDirectoryHeader(p, tree.types);
    std::vector<std::size_t> nameDirectories;
    for (std::size_t i = 0; i < tree.types.size(); ++i) {
        const ResourceType& t = tree.types[i];
        putEntry(p, i, nameField(t.key), kHighBit | static_cast<std::uint32_t>(nextDirectory));
        nameDirectories.push_back(nextDirectory);
        nextDirectory += directorySize(t.names);
    }
    std::vector<std::pair<const ResourceName*, std::size_t>> languageDirectories;
    for (std::size_t i = 0; i < tree.types.size(); ++i) {
        const ResourceType& t = tree.types[i];
        unsigned char* d = p + nameDirectories[i];
        putDirectoryHeader(d, t.names);
        for (std::size_t j = 0; j < t.names.size(); ++j) {
            putEntry(d, j, nameField(t.names[j].key), kHighBit | static_cast<std::uint32_t>(nextDirectory));
            languageDirectories.push_back({&t.names[j], nextDirectory});
            nextDirectory += directorySize(t.names[j].languages);
        }
    }
    for (const auto& [name, at] : languageDirectories) {
        unsigned char* d = p + at;
        putDirectoryHeader(d, name->languages);
        for (std::size_t k = 0; k < name->languages.size(); ++k) {
            const ResourceLanguage& l = name->languages[k];
            putEntry(d, k, l.language, static_cast<std::uint32_t>(nextEntry));
            sfx::store32(p + nextEntry + pe::resource::kDataRva, baseRva + offsetOf(&l.data));
            sfx::store32(p + nextEntry + pe::resource::kDataSize, static_cast<std::uint32_t>(l.data.size));
            sfx::store32(p + nextEntry + pe::resource::kDataCodePage, l.data.codePage);
            nextEntry += kDataEntry;
        }
    }
}

void ResourceSection::write(sfx::Stream& original, sfx::Stream& out,
                            const std::function<void(std::uint64_t)>& progress) const {
    out.writeExact(head_.data(), head_.size());
    std::uint64_t at = head_.size();
    static const unsigned char zeros[8] = {};
    for (const Blob& b : blobs_) {
        out.writeExact(zeros, b.offset - at);
        const ResourceData& d = *b.data;
        if (d.streamed) return;
        if (d.stream) {
            copyRange(*d.stream, 0, d.size, out, progress);
        } else if (d.fileOffset) {
            copyRange(original, *d.fileOffset, d.size, out, {});
        } else {
            out.writeExact(d.bytes.data(), d.bytes.size());
        }
        at = b.offset + d.size;
    }
}

}  // namespace sfxpack
