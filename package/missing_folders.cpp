/*
 * Climbs from the wanted folder to the nearest existing level, noting the missing ones, then
 * creates those from the top down. For "C:\a\b\c" with only "C:\a" present, it notes lengths 8 and
 * 6 and creates "C:\a\b" before "C:\a\b\c".
 */
#include "package/missing_folders.h"

#include <vector>

#include "package/text.h"

namespace sfx {

bool CreateMissingFolders(FileSystem& fileSystem, std::u16string_view folder, KnownFolders* known) {
    const std::u16string path = withoutTrailingBackslash(folder);
    // level.back() in the loop needs at least one character.
    if (path.empty()) return false;

    // Ends of the missing levels, deepest first, as lengths of `path`.
    std::vector<std::size_t> missing;
    std::size_t length = path.size();
    for (;;) {
        std::u16string level = path.substr(0, length);
        if (known != nullptr && known->contains(level)) break;
        if (level.back() == u':') {
            // The backslash is needed: a bare "C:" means the current folder on that drive, not its
            // root.
            if (!fileSystem.folderExists(level + u"\\")) return false;
            break;
        }
        if (fileSystem.folderExists(level)) {
            if (known != nullptr) known->insert(std::move(level));
            break;
        }
        missing.push_back(length);
        const auto separator = path.find_last_of(u'\\', length - 1);
        // Position 0 is the root of the current drive.
        if (separator == std::u16string::npos || separator == 0) break;
        length = separator;
        while (length > 0 && path[length - 1] == u'\\') --length;
        if (length == 0) break;  // "\\server": nothing above to walk to
    }
    for (auto end = missing.rbegin(); end != missing.rend(); ++end) {
        std::u16string level = path.substr(0, *end);
        // Levels already made stay in place and in `known` when a deeper one fails.
        if (!fileSystem.createFolder(level)) return false;
        if (known != nullptr) known->insert(std::move(level));
    }
    return true;
}

}  // namespace sfx
