#include "tools/sfxpack/packing/installed_stub.h"

#include <exception>

#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/packing/own_executable.h"
#include "tools/sfxpack/pe/version_block.h"
#include "tools/sfxpack/packing/pe_package_source.h"

namespace sfxpack {
namespace fs = std::filesystem;

namespace {

fs::path tidy(const fs::path& p) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(p, error);
    return error ? p.lexically_normal() : resolved;
}

}  // namespace

std::vector<fs::path> InstalledStubPlaces(const fs::path& executable) {
    const fs::path folder = executable.parent_path();
    return {tidy(folder / kInstalledStubName),
            tidy(folder / ".." / "share" / "horalith-setup" / kInstalledStubName)};
}

std::optional<fs::path> FindInstalledStub() {
    const auto executable = OwnExecutablePath();
    if (!executable) return std::nullopt;
    for (const fs::path& place : InstalledStubPlaces(*executable)) {
        std::error_code error;
        if (fs::is_regular_file(place, error)) return place;
    }
    return std::nullopt;
}

std::string InstalledStubPlacesText() {
    const auto executable = OwnExecutablePath();
    if (!executable) return "beside sfxpack (its own path is unknown)";
    std::string text;
    for (const fs::path& place : InstalledStubPlaces(*executable)) {
        if (!text.empty()) text += " or ";
        text += Utf8Of(place);
    }
    return text;
}

std::string InstalledStubText() {
    const auto stub = FindInstalledStub();
    if (!stub) return "no stub installed (looked for " + InstalledStubPlacesText() + ")";
    std::string version;
    try {
        PePackageSource source(*stub);
        const auto block = FindVersionBlock(source.tree(), source.file());
        version = block ? "file version " + ReadVersionBlock(*block).fileVersion.text() : "no version block";
    } catch (const std::exception& e) {
        version = std::string("unreadable: ") + e.what();
    }
    return Utf8Of(*stub) + " (" + version + ")";
}

}  // namespace sfxpack
