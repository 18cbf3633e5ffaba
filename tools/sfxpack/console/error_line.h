// How the packer reports an error on its console: on standard error,
// "sfxpack: error: <text>", the form build logs are searched for. A text
// of several lines (every refused name of a payload) gives each line that
// form, so that a search finds every one.
#pragma once

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace sfxpack {

// `text` with "; <wayOut>" after it, unless it already ends in a way out of
// its own (the part after "; ").
inline std::string WithWayOut(std::string text, std::string_view wayOut) {
    if (text.find("; ") == std::string::npos) text += "; " + std::string(wayOut);
    return text;
}

// A name as a log line shows it: control characters (a newline, say) as
// escapes, so that the message stays one line and shows what is there.
inline std::string ShownOnOneLine(std::string_view name) {
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            shown += code;
        }
    }
    return shown;
}

// What stopped a run, as the log and the JSON tell it: the standard
// library's own texts ("std::bad_alloc") say nothing to a user.
inline std::string MessageOf(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return "out of memory; close other programs, or pack with fewer --jobs";
    return error.what();
}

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
