// Links as the payload rules see them, and "inside a folder" decided by
// what the folders are, never by how their paths are spelt.
#pragma once

#include <filesystem>
#include <optional>

namespace sfxpack {

// True when the entry itself is a link: a symbolic link, and on Windows
// any reparse point (symbolic link, junction, mount point), which the
// standard library there reports as the plain file or folder behind it.
bool IsLinkEntry(const std::filesystem::directory_entry& entry);

// Where `path` leads with every link on the way followed; nothing when it
// leads nowhere (a dangling link) or cannot be asked.
std::optional<std::filesystem::path> FinalPath(const std::filesystem::path& path);

// True when `path`, resolved, is `folder` or lies below it: each folder up
// from its final path is compared with `folder` by identity (device and
// inode; volume serial and file index), so letter case, links and short
// names make no difference.
bool LiesWithin(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace sfxpack
