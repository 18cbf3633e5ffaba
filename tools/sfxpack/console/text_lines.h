// The lines of a small text file that a build system writes for the
// packer (a list of excludes, a response file): UTF-8 with or without a
// byte order mark, lines ending in LF or CRLF, as editors and build tools
// on both systems write them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sfxpack {

// Every line without its line end; the file is named `role` + its path in
// errors ("the exclude file x.txt"). Raises FileError when it cannot be read
// and sfx::Error for text that is not UTF-8, naming the line.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path, const std::string& role);

}  // namespace sfxpack
