// The stub installed with the packer, so that `pack` needs no --stub: found
// from the running executable's own place, never from a prefix fixed at
// build time, so that an unpacked ZIP and a moved prefix work alike.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sfxpack {

inline constexpr char kInstalledStubName[] = "sfxstub.exe";

// Where a stub installed beside `executable` lies, in the order looked at:
// in its own folder (the Windows ZIP), then in share/horalith-setup/ of its
// prefix (bin/ of an install).
std::vector<std::filesystem::path> InstalledStubPlaces(const std::filesystem::path& executable);

// The first of those places that holds a file; nullopt when none does or
// the executable's own path is unknown.
std::optional<std::filesystem::path> FindInstalledStub();

// The places, for texts that say where a stub would be taken from.
std::string InstalledStubPlacesText();

// For --version: the stub `pack` takes without --stub and its file
// version, or that there is none and where it would be.
std::string InstalledStubText();

}  // namespace sfxpack
