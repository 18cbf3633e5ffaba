// The three-level resource tree of a PE image (type, name, language) with
// each leaf's data referred to, not copied: bytes in memory, a range of the
// original file, or a whole stream (the big package blob, which never
// passes through memory in one piece).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "package/stream.h"
#include "tools/sfxpack/pe/pe_image.h"

namespace sfxpack {

// A directory entry's key: a string name or a 16-bit id. Names sort before
// ids, names by their UTF-16 units, ids by value, as the loader expects.
struct ResourceKey {
    std::optional<std::u16string> name;
    std::uint16_t id = 0;

    static ResourceKey ofId(std::uint16_t id) { return {std::nullopt, id}; }
    static ResourceKey ofName(std::u16string name) { return {std::move(name), 0}; }
    bool operator==(const ResourceKey& other) const = default;
    bool operator<(const ResourceKey& other) const;
};

struct ResourceData {
    std::uint32_t codePage = 0;
    std::uint64_t size = 0;
    // Exactly one of these holds the bytes.
    std::vector<unsigned char> bytes;
    std::optional<std::uint64_t> fileOffset;  // in the image it was read from
    sfx::Stream* stream = nullptr;            // read from its start
    // Or none of them: the bytes are written through PackedImageWriter::leaf()
    // as they are made, and the size is known at its end. At most one leaf.
    bool streamed = false;
};

struct ResourceLanguage {
    std::uint16_t language = 0;
    ResourceData data;
};

struct ResourceName {
    ResourceKey key;
    std::vector<ResourceLanguage> languages;
};

struct ResourceType {
    ResourceKey key;
    std::vector<ResourceName> names;
};

class ResourceTree {
public:
    std::vector<ResourceType> types;

    // Reads the tree the image's resource directory describes (empty when
    // it has none). Leaf data stays in the file. Raises PeError on a damaged
    // directory.
    static ResourceTree read(const PeImage& image, sfx::Stream& file);

    const ResourceName* find(std::uint16_t type, std::u16string_view name) const;
    // Replaces every language of type+name with the one given.
    void put(std::uint16_t type, std::u16string_view name, std::uint16_t language, ResourceData data);
    // Puts every level into the loader's order.
    void sort();
};

}  // namespace sfxpack
