#include "app/logic/command_line.h"

namespace sfx {

namespace {

bool isSeparator(char16_t c) { return c <= u' '; }

// Reads one token from `pos`; an empty result means the text is used up.
std::u16string nextToken(std::u16string_view text, std::size_t& pos) {
    for (;;) {
        while (pos < text.size() && isSeparator(text[pos])) ++pos;
        if (pos + 1 < text.size() && text[pos] == u'"' && text[pos + 1] == u'"') {
            pos += 2;
        } else {
            break;
        }
    }
    std::u16string token;
    while (pos < text.size() && !isSeparator(text[pos])) {
        if (text[pos] == u'"') {
            ++pos;
            while (pos < text.size() && text[pos] != u'"') token.push_back(text[pos++]);
            if (pos < text.size()) ++pos;  // the closing quote
        } else {
            token.push_back(text[pos++]);
        }
    }
    return token;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine) {
    std::vector<std::u16string> tokens;
    std::size_t pos = 0;
    // An empty token can only come from a lone quote at the very end; like the
    // end of the text it ends the list.
    for (std::u16string token = nextToken(commandLine, pos); !token.empty();
         token = nextToken(commandLine, pos)) {
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::vector<std::u16string> CommandLineParameters(std::u16string_view commandLine) {
    auto tokens = SplitCommandLine(commandLine);
    if (!tokens.empty()) tokens.erase(tokens.begin());
    return tokens;
}

}  // namespace sfx
