#include "tools/sfxpack/packing/pe_package_source.h"

#include "package/sfx_header.h"
#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/console/error_line.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/pe/range_stream.h"

namespace sfxpack {

namespace {

constexpr char kGiveAnInstaller[] = "give it the installer (.exe) that \"sfxpack pack\" wrote";

std::unique_ptr<FileStream> openInstaller(const std::filesystem::path& exe) {
    std::error_code error;
    if (std::filesystem::is_directory(exe, error))
        throw sfx::Error(Utf8Of(exe) + " is a folder, not an installer; " + kGiveAnInstaller);
    try {
        return FileStream::openRead(exe);
    } catch (const FileError& e) {
        throw FileError(e, "check the path; " + std::string(kGiveAnInstaller));
    }
}

}  // namespace

PePackageSource::PePackageSource(const std::filesystem::path& exe) : file_(openInstaller(exe)) {
    try {
        const PeImage image = PeImage::read(*file_, PeImage::Purpose::ReadOnly);
        tree_ = ResourceTree::read(image, *file_);
    } catch (const PeError& e) {
        throw PeError(WithWayOut(Utf8Of(exe) + " is no installer: " + e.what(), kGiveAnInstaller));
    }
}

const ResourceLanguage* PePackageSource::resource(std::u16string_view name) const {
    const ResourceName* found = tree_.find(sfx::kRtRcData, name);
    if (!found || found->languages.empty()) return nullptr;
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
