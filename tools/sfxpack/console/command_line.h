// The command line as UTF-8 strings, and paths made from them: on Windows
// the arguments come from the wide command line, since the narrow one
// cannot hold names outside the ANSI code page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sfxpack {

std::vector<std::string> Utf8Arguments(int argc, char** argv);

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace sfxpack
