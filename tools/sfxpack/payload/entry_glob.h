// A pattern for --exclude, matched against an entry's "/" path below the
// payload folder without regard to letter case, as Windows compares file
// names. "*" stands for any run of characters within one name, "?" for
// one character, "**" for any run across folders ("**/" also for none).
// A pattern without "/" is matched against the last name of every entry
// at any depth ("*.pdb"); one with "/" against the whole path from the
// payload's root ("bin/*.pdb", "**/obj"). "\" counts as "/". Spelt as a
// path is spelt in a shell, a pattern means what it would there: a leading
// "./" or "/" ties it to the payload's root ("/obj" is only the root's
// obj), and a trailing "/" makes it match folders only ("obj/").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sfxpack {

class EntryGlob {
public:
    explicit EntryGlob(std::string_view pattern);

    // `path` is UTF-8 with "/" separators, a folder's without its final "/".
    bool matches(std::string_view path, bool folder = false) const;

private:
    enum class Kind { Unit, One, InName, Across, Folders };
    struct Token {
        Kind kind;
        char16_t unit = 0;
    };
    std::vector<Token> tokens_;
    bool wholePath_ = false;
    bool foldersOnly_ = false;
};

}  // namespace sfxpack
