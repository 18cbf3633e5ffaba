// How the packer reports an error on its console: on standard error,
// "sfxpack: error: <text>", the form build logs are searched for. A text
// of several lines (every refused name of a payload) gives each line that
// form, so that a search finds every one.
#pragma once

#include <cstdio>
#include <string_view>

namespace sfxpack {

inline void PrintErrorLine(std::string_view text) {
    for (;;) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        std::fprintf(stderr, "sfxpack: error: %.*s\n", static_cast<int>(line.size()), line.data());
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

}  // namespace sfxpack
