// The stub's version block (resource type RT_VERSION): its fixed file and
// product versions and the string tables' "FileVersion" and
// "ProductVersion", read for `inspect` and stamped with a release's
// versions by `pack`, so that a release needs no new build of the stub.
// The installer's caption shows the fixed file version.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "package/stream.h"
#include "tools/sfxpack/pe/pe_resource_tree.h"

namespace sfxpack {

inline constexpr std::uint16_t kRtVersion = 16;

struct FourPartVersion {
    std::array<std::uint16_t, 4> parts{};
    // Always four parts: "27.1.3.0".
    std::string text() const;
    bool operator==(const FourPartVersion&) const = default;
};

// "A.B.C" or "A.B.C.D", decimal parts of 0 to 65535, a missing fourth part
// 0. nullopt for anything else.
std::optional<FourPartVersion> ParseFourPartVersion(std::string_view text);

struct VersionBlock {
    FourPartVersion fileVersion;
    FourPartVersion productVersion;
    std::optional<std::string> fileVersionText;  // of the first string table holding one
    std::optional<std::string> productVersionText;
};

// Raises PeError when the block is damaged.
VersionBlock ReadVersionBlock(std::span<const unsigned char> block);

// The block with the versions given replaced, in the fixed information and
// in every string table; every other byte keeps its value. Raises PeError
// when the block is damaged.
std::vector<unsigned char> StampVersionBlock(std::span<const unsigned char> block,
                                             const std::optional<FourPartVersion>& fileVersion,
                                             const std::optional<FourPartVersion>& productVersion);

// The image's first version block, read from `file`; nullopt when it has
// none.
std::optional<std::vector<unsigned char>> FindVersionBlock(const ResourceTree& tree, sfx::Stream& file);

// Stamps every version block of the tree (normally one). Raises sfx::Error
// when the image has none.
void StampVersions(ResourceTree& tree, sfx::Stream& file, const std::optional<FourPartVersion>& fileVersion,
                   const std::optional<FourPartVersion>& productVersion);

}  // namespace sfxpack
