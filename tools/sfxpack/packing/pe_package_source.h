// The package resources of an executable file, for running the stub's own
// inflation natively: looked up by type and name only, as the stub does.
#pragma once

#include <memory>

#include "package/package_source.h"
#include "tools/sfxpack/files/file_stream.h"
#include "tools/sfxpack/pe/pe_image.h"
#include "tools/sfxpack/pe/pe_resource_tree.h"

namespace sfxpack {

class PePackageSource final : public sfx::PackageSource {
public:
    // Raises PeError for a file that is no readable PE32 image. A signed
    // installer is fine here: reading does not care.
    explicit PePackageSource(const std::filesystem::path& exe);

    std::optional<std::uint64_t> resourceSize(std::u16string_view name) override;
    std::unique_ptr<sfx::Stream> openResource(std::u16string_view name) override;

    const ResourceLanguage* resource(std::u16string_view name) const;
    std::uint64_t fileOffsetOf(const ResourceLanguage& r) const { return *r.data.fileOffset; }
    sfx::Stream& file() { return *file_; }
    const ResourceTree& tree() const { return tree_; }

private:
    std::unique_ptr<FileStream> file_;
    ResourceTree tree_;
};

}  // namespace sfxpack
