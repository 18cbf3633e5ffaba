/*
 * Reads the resource tree once, at construction, and keeps the file open to serve later lookups.
 * Sizes come from the tree alone, while an opened resource is a window onto the shared file, so it
 * must not outlive this object.
 */
#include "tools/sfxpack/pe_package_source.h"

#include "package/sfx_header.h"
#include "tools/sfxpack/command_line.h"
#include "tools/sfxpack/pe/range_stream.h"

namespace sfxpack {

// The file is opened outside the try block, so errors from opening keep their own text; only
// PeError gets the path put in front.
PePackageSource::PePackageSource(const std::filesystem::path& exe) : file_(FileStream::openRead(exe)) {
    try {
        const PeImage image = PeImage::read(*file_, PeImage::Purpose::ReadOnly);
        tree_ = ResourceTree::read(image, *file_);
    } catch (const PeError& e) {
        throw PeError(Utf8Of(exe) + " is no installer: " + e.what());
    }
}

const ResourceLanguage* PePackageSource::resource(std::u16string_view name) const {
    const ResourceName* found = tree_.find(sfx::kRtRcData, name);
    if (!found || found->languages.empty()) return nullptr;
    // The first language in the tree's order is taken, whatever it is.
    return &found->languages.front();
}

std::optional<std::uint64_t> PePackageSource::resourceSize(std::u16string_view name) {
    const ResourceLanguage* r = resource(name);
    if (!r) return std::nullopt;
    return r->data.size;
}

std::unique_ptr<sfx::Stream> PePackageSource::openResource(std::u16string_view name) {
    const ResourceLanguage* r = resource(name);
    if (!r) throw sfx::Error("resource not found");
    return std::make_unique<RangeStream>(*file_, *r->data.fileOffset, r->data.size);
}

}  // namespace sfxpack
