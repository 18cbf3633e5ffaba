#include "tools/sfxpack/payload/entry_glob.h"

#include <algorithm>

#include "package/text.h"
#include "tools/sfxpack/payload/upper_case.h"

namespace sfxpack {
namespace {

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

EntryGlob::EntryGlob(std::string_view pattern) {
    std::u16string text = FileSystemUpperCase(sfx::utf8ToUtf16(pattern));
    for (char16_t& u : text)
        if (u == u'\\') u = u'/';
    bool rooted = false;
    for (;;) {
        if (text.starts_with(u"./")) text.erase(0, 2);
        else if (text.starts_with(u"/")) text.erase(0, 1);
        else break;
        rooted = true;
    }
    while (text.ends_with(u'/')) {
        text.pop_back();
        foldersOnly_ = true;
    }
    wholePath_ = rooted || text.find(u'/') != std::u16string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'?') {
            tokens_.push_back({Kind::One});
        } else if (text[i] != u'*') {
            tokens_.push_back({Kind::Unit, text[i]});
        } else if (i + 1 < text.size() && text[i + 1] == u'*') {
            // "**/" may stand for no folder at all, so "**/obj" finds "obj" at the root.
            ++i;
            while (i + 1 < text.size() && text[i + 1] == u'*') ++i;
            const bool folders = i + 1 < text.size() && text[i + 1] == u'/';
            tokens_.push_back({folders ? Kind::Folders : Kind::Across});
            if (folders) ++i;
        } else {
            tokens_.push_back({Kind::InName});
        }
    }
}

bool EntryGlob::matches(std::string_view path, bool folder) const {
    if (foldersOnly_ && !folder) return false;
    std::u16string name = FileSystemUpperCase(sfx::utf8ToUtf16(path));
    if (!wholePath_) {
        const std::size_t slash = name.rfind(u'/');
        if (slash != std::u16string::npos) name.erase(0, slash + 1);
    }
    // reach[j]: the tokens so far can match the first j units of the name.
    const std::size_t n = name.size();
    std::vector<char> reach(n + 1, 0), next(n + 1);
    reach[0] = 1;
    for (const Token& t : tokens_) {
        std::fill(next.begin(), next.end(), 0);
        for (std::size_t j = 0; j <= n; ++j) {
            if (!reach[j]) continue;
            switch (t.kind) {
                case Kind::Unit:
                    if (j < n && name[j] == t.unit) next[j + 1] = 1;
                    break;
                case Kind::One:
                    if (j < n && name[j] != u'/') {
                        const bool pair = j + 1 < n && isHighSurrogate(name[j]) && isLowSurrogate(name[j + 1]);
                        next[j + (pair ? 2 : 1)] = 1;
                    }
                    break;
                case Kind::InName:
                    for (std::size_t k = j;; ++k) {
                        next[k] = 1;
                        if (k == n || name[k] == u'/') break;
                    }
                    break;
                case Kind::Across:
                    for (std::size_t k = j; k <= n; ++k) next[k] = 1;
                    break;
                case Kind::Folders:
                    next[j] = 1;
                    for (std::size_t k = j; k < n; ++k)
                        if (name[k] == u'/') next[k + 1] = 1;
                    break;
            }
        }
        reach.swap(next);
    }
    return reach[n] != 0;
}

}  // namespace sfxpack
