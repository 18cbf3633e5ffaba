// Writes a copy of a PE32 image with a new resource tree. When the old
// resource section is the image's last section it is rebuilt in place;
// otherwise a new section is appended and the resource data directory
// points at it, leaving the old one unused. Every other byte of the image
// stays as it was, apart from the header fields that describe the new
// layout and the checksum.
#pragma once

#include <cstdint>
#include <functional>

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

// `original` is the stub `image` was read from; `out` an empty read/write
// stream. `tree` is sorted here.
void WritePackedImage(const PeImage& image, sfx::Stream& original, ResourceTree& tree, sfx::Stream& out,
                      const std::function<void(std::uint64_t)>& progress = {});

}  // namespace sfxpack
