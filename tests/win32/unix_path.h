// Build outputs are named by their Unix paths; inside the prefix Wine shows
// the Unix root as drive Z:.
#pragma once

#include <string>

#include "package/text.h"

namespace sfx::test {

inline std::u16string WindowsPathOf(const char* unixPath) {
    std::u16string path = u"Z:" + utf8ToUtf16(unixPath);
    for (auto& c : path)
        if (c == u'/') c = u'\\';
    return path;
}

}  // namespace sfx::test
