// Writes a copy of a PE32 image with a new resource tree. When the old
// resource section is the image's last section it is rebuilt in place;
// otherwise a new section is appended and the resource data directory
// points at it, leaving the old one unused. Every other byte of the image
// stays as it was, apart from the header fields that describe the new
// layout and the checksum.
//
// The file is written in one pass: the package, the last leaf of the last
// section, goes straight to its place as it is made, and what depends on
// its size (the headers, the resource directory, the package header) is
// written over once it is known. The checksum is summed on the way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "package/stream.h"
#include "tools/sfxpack/pe/pe_image.h"
#include "tools/sfxpack/pe/pe_resource_tree.h"

namespace sfxpack {

// The name of an appended resource section when the stub has a ".rsrc"
// already (otherwise the new one is ".rsrc").
inline constexpr char kAppendedResourceSectionName[] = ".rsrc2";

enum class ResourcePlacement { RebuildLastSection, AppendSection };

// Which way WritePackedImage will go; raises PeError when neither works
// (no room in the headers for one more section header).
ResourcePlacement PlanResourcePlacement(const PeImage& image);

class PackedImageWriter {
public:
    // `original` is the stub `image` was read from; `out` an empty stream
    // that can seek. `tree` is sorted here. Writes everything up to the
    // streamed leaf (ResourceData::streamed), or all of the section when
    // there is none.
    // `progress` hears the bytes of stream-backed leaves as they are copied.
    PackedImageWriter(const PeImage& image, sfx::Stream& original, ResourceTree& tree, sfx::Stream& out,
                      const std::function<void(std::uint64_t)>& progress = {});
    ~PackedImageWriter();
    PackedImageWriter(const PackedImageWriter&) = delete;
    PackedImageWriter& operator=(const PackedImageWriter&) = delete;

    // Where the streamed leaf's bytes go, in order.
    sfx::Stream& leaf();
    std::uint64_t leafBytes() const;

    // Ends the image. `tree` is the one given above, its leaves changed in
    // their bytes but not in their sizes, the streamed one's size being
    // leafBytes(). Raises PeError when the image grew beyond PE32.
    void finish(ResourceTree& tree);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The whole image at once, from a tree without a streamed leaf.
void WritePackedImage(const PeImage& image, sfx::Stream& original, ResourceTree& tree, sfx::Stream& out,
                      const std::function<void(std::uint64_t)>& progress = {});

}  // namespace sfxpack
