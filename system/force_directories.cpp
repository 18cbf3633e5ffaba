#include "system/force_directories.h"

#include <vector>

#include "system/win32_file_system.h"

namespace sfx {

bool ForceDirectories(const std::u16string& folder) {
    Win32FileSystem fs;
    std::u16string path = folder;
    while (!path.empty() && path.back() == u'\\') path.pop_back();
    if (path.empty()) return false;

    // Walk up to the first level that exists, then create downwards; ends of
    // the levels are remembered as lengths so that no path is copied twice.
    std::vector<std::size_t> missing;
    std::size_t length = path.size();
    for (;;) {
        const std::u16string level = path.substr(0, length);
        if (level.back() == u':') {
            if (!fs.folderExists(level + u"\\")) return false;  // a drive is never made
            break;
        }
        if (fs.folderExists(level)) break;
        missing.push_back(length);
        const auto separator = path.find_last_of(u'\\', length - 1);
        // Position 0 is the root of the current drive, which always exists.
        if (separator == std::u16string::npos || separator == 0) break;
        length = separator;
        while (length > 0 && path[length - 1] == u'\\') --length;  // "a\\b" has one level break
        if (length == 0) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (!fs.createFolder(path.substr(0, *it))) return false;
    return true;
}

}  // namespace sfx
