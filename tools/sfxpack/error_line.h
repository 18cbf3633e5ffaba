// How the packer reports an error on its console: one line on standard
// error, "sfxpack: error: <text>", the form build logs are searched for.
#pragma once

#include <cstdio>
#include <string_view>

namespace sfxpack {

inline void PrintErrorLine(std::string_view text) {
    std::fprintf(stderr, "sfxpack: error: %.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace sfxpack
