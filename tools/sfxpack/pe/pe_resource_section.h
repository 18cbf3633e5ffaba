// Lays out a resource tree as the contents of a resource section and
// writes it: directories breadth-first, then the name strings, then the
// data entries, then every leaf's bytes on an 8-byte boundary, the
// stream-backed leaves (the package) last so that all small data stays
// together at the front, and a streamed leaf last of all, so that it can
// grow at the end of the file while it is written.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "package/stream.h"
#include "tools/sfxpack/pe/pe_resource_tree.h"

namespace sfxpack {

class ResourceSection {
public:
    // The tree must be sorted and outlive this object; `baseRva` is where
    // the section will be mapped.
    ResourceSection(const ResourceTree& tree, std::uint32_t baseRva);

    std::uint32_t size() const { return size_; }
    // Where the streamed leaf's bytes start in the section (its size without one).
    std::uint32_t streamedOffset() const { return streamedOffset_; }
    bool hasStreamed() const { return streamed_; }

    // `original` is the image the file-backed leaves came from. `progress`
    // receives the bytes of stream-backed leaves as they are copied. With a
    // streamed leaf, writes everything before its bytes.
    void write(sfx::Stream& original, sfx::Stream& out,
               const std::function<void(std::uint64_t)>& progress = {}) const;

private:
    struct Blob {
        const ResourceData* data;
        std::uint32_t offset;
    };
    std::vector<unsigned char> head_;
    std::vector<Blob> blobs_;
    std::uint32_t size_ = 0;
    std::uint32_t streamedOffset_ = 0;
    bool streamed_ = false;
};

}  // namespace sfxpack
