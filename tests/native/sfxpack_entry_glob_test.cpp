// --exclude's patterns: folders, stars and letter case as a build folder's
// debug files need them.
#include <gtest/gtest.h>

#include "tools/sfxpack/payload/entry_glob.h"

namespace sfxpack {
namespace {

TEST(EntryGlob, MatchesNamesAndPathsWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
    };
    const Case cases[] = {
        // Without "/": the last name, at any depth.
        {"*.pdb", "app.pdb", true},
        {"*.pdb", "bin/x64/app.PDB", true},
        {"*.pdb", "app.pdb.txt", false},
        {"obj", "src/obj", true},
        {"obj", "objects", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"?.txt", "\xF0\x9F\x98\x80.txt", true},  // one character, two UTF-16 units
        // With "/": the whole path from the root.
        {"bin/*.pdb", "bin/app.pdb", true},
        {"bin/*.pdb", "bin/x64/app.pdb", false},
        {"bin/*.pdb", "src/bin/app.pdb", false},
        {"bin/x?app.pdb", "bin/x/app.pdb", false},  // "?" is one character of a name, never "/"
        {"bin/**/*.pdb", "bin/app.pdb", true},
        {"bin/**/*.pdb", "bin/x64/debug/app.pdb", true},
        {"**/obj", "obj", true},
        {"**/obj", "a/b/obj", true},
        {"**/obj", "a/b/objx", false},
        {"bin/**", "bin/x/y", true},
        {"bin/**", "binary/x", false},
        {"bin\\*.pdb", "bin/app.pdb", true},
        // Letter case as Windows folds it, beyond ASCII.
        {"DEBUG/*.LOG", "debug/run.log", true},
        {"ÄRGER.txt", "ärger.TXT", true},
        {"*", "a/b", true},
        {"a*", "b/a/c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryGlob(c.pattern).matches(c.path), c.matches) << c.pattern << " on " << c.path;
}

// Spelt as a path in a shell or in cmd.exe, a pattern means the same there.
TEST(EntryGlob, PathSpellingsMeanWhatTheySayInAShell) {
    struct Case {
        const char* pattern;
        const char* path;
        bool folder;
        bool matches;
    };
    const Case cases[] = {
        // A leading "./", ".\\" or "/" ties the pattern to the payload's root.
        {"./obj", "obj", true, true},
        {"./obj", "src/obj", true, false},
        {".\\obj", "obj", true, true},
        {"/obj", "obj", true, true},
        {"/obj", "src/obj", true, false},
        {"/*.pdb", "app.pdb", false, true},
        {"/*.pdb", "bin/app.pdb", false, false},
        {"././bin/*.pdb", "bin/app.pdb", false, true},
        // A trailing "/" or "\\" matches folders only, at any depth without another "/".
        {"obj/", "obj", true, true},
        {"obj/", "src/obj", true, true},
        {"obj/", "obj", false, false},
        {"obj\\", "obj", true, true},
        {"/obj/", "src/obj", true, false},
        {"bin\\x64\\", "bin/x64", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryGlob(c.pattern).matches(c.path, c.folder), c.matches)
            << c.pattern << " on " << c.path << (c.folder ? "/" : "");
}

}  // namespace
}  // namespace sfxpack
