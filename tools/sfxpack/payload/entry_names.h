// The rules an entry name has to meet before the packer lets it into a
// package: first the installer's own rule (sfx::JudgeEntryName), then the
// packer's stricter ones. The stub looks names up without regard to ASCII
// case and writes them below its working folder on a Windows file system,
// so every name must also keep its spelling there, fit in a Windows path
// and be unique.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sfxpack {

// `name` is UTF-8 with "/" separators; a folder's ends with "/". Returns
// why it is refused, or nullopt when it is fine. Whatever passes, the
// installer's reader unpacks under that name.
std::optional<std::string> CheckEntryName(std::string_view name);

// The part of CheckEntryName that no installation survives: a name or a
// component too long for Windows below any folder.
std::optional<std::string> CheckWindowsPathLength(std::string_view name);

// Every two names that would land on the same path on Windows, each pair in
// the order they appear: equal ignoring case (folder entries without their
// "/"), or a file whose path another name uses as a folder. Case is folded
// beyond ASCII, as the file system folds it: the stub would unpack both "ä"
// and "Ä", and the second would silently replace the first. All of them, so
// that one run can name them all.
std::vector<std::pair<std::string, std::string>> FindNameClashes(const std::vector<std::string>& names);

// True when the inner setup (sfx::kInnerSetupName, any letter case) stands
// at the root.
bool HasInnerSetup(const std::vector<std::string>& names);

}  // namespace sfxpack
