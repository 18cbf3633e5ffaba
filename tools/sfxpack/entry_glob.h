// A pattern for --exclude, matched against an entry's "/" path below the
// payload folder without regard to letter case, as Windows compares file
// names. "*" stands for any run of characters within one name, "?" for
// one character, "**" for any run across folders ("**/" also for none).
// A pattern without "/" is matched against the last name of every entry
// at any depth ("*.pdb"); one with "/" against the whole path from the
// payload's root ("bin/*.pdb", "**/obj"). "\" counts as "/".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sfxpack {

class EntryGlob {
public:
    explicit EntryGlob(std::string_view pattern);

    // `path` is UTF-8 with "/" separators, a folder's without its final "/".
    bool matches(std::string_view path) const;

private:
    enum class Kind { Unit, One, InName, Across, Folders };
    struct Token {
        Kind kind;
        char16_t unit = 0;
    };
    std::vector<Token> tokens_;
    bool wholePath_ = false;
};

}  // namespace sfxpack
