#include "tools/sfxpack/entry_names.h"

#include <array>
#include <map>

#include "package/text.h"
#include "tools/sfxpack/upper_case.h"

namespace sfxpack {
namespace {

// Folds ASCII only; the bytes of longer UTF-8 sequences are all above 0x7F and pass unchanged.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Text that does not come back byte for byte from UTF-16 is refused.
bool isValidUtf8(std::string_view s) {
    return sfx::utf16ToUtf8(sfx::utf8ToUtf16(s)) == s;
}

// Device names that Windows opens instead of a file, with any extension.
bool isDeviceName(std::string_view component) {
    const std::string base = upper(component.substr(0, component.find('.')));
    static const std::array<const char*, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    for (const char* d : plain)
        if (base == d) return true;
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
           base[3] <= '9';
}

std::optional<std::string> checkComponent(std::string_view c) {
    if (c.empty()) return "it has an empty path component";
    if (c == "." || c == "..") return "it has a \".\" or \"..\" component";
    for (unsigned char ch : c) {
        if (ch < 0x20) return "it contains a control character";
        if (std::string_view("<>:\"|?*\\").find(static_cast<char>(ch)) != std::string_view::npos)
            return std::string("it contains \"") + static_cast<char>(ch) + "\", which Windows refuses in paths";
    }
    if (c.back() == '.' || c.back() == ' ')
        return "a component ends with a dot or a space, which Windows drops";
    if (isDeviceName(c)) return "a component is a Windows device name";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckEntryName(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (!isValidUtf8(name)) return "it is not valid UTF-8";
    if (name.front() == '/') return "it is absolute";
    if (name.find('\\') != std::string_view::npos) return "it contains \"\\\"";
    if (name.size() >= 2 && name[1] == ':') return "it starts with a drive";
    std::string_view rest = name;
    if (rest.back() == '/') rest.remove_suffix(1);
    for (;;) {
        const std::size_t slash = rest.find('/');
        if (auto why = checkComponent(rest.substr(0, slash))) return why;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return std::nullopt;
}

// The maps point into `names`, which stays unchanged throughout. Keys are folded paths without a
// folder's closing "/", so "Data/" and "data" both become "DATA" and clash.
std::optional<std::pair<std::string, std::string>> FindNameClash(const std::vector<std::string>& names) {
    const auto upper = [](std::string_view s) {
        return sfx::utf16ToUtf8(FileSystemUpperCase(sfx::utf8ToUtf16(s)));
    };
    std::map<std::string, const std::string*> explicitPaths;  // key -> first name
    std::map<std::string, const std::string*> folderPaths;    // every parent folder, key -> a name in it
    std::map<std::string, const std::string*> filePaths;
    for (const std::string& name : names) {
        const bool folder = !name.empty() && name.back() == '/';
        const std::string key = upper(folder ? std::string_view(name).substr(0, name.size() - 1) : name);
        const auto [it, fresh] = explicitPaths.emplace(key, &name);
        if (!fresh) return std::make_pair(*it->second, name);
        if (folder) folderPaths.emplace(key, &name);
        else filePaths.emplace(key, &name);
        // Records each parent: "a/b/c" adds "A" and "A/B". These go into folderPaths alone, so an
        // explicit "a/" beside "a/b" is no clash.
        for (std::size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1))
            folderPaths.emplace(key.substr(0, slash), &name);
    }
    // Waits until all names are in, because a file may stand before or after the name that uses it
    // as a folder: "a" clashes with "A/b.txt" in either order.
    for (const auto& [key, file] : filePaths)
        if (auto f = folderPaths.find(key); f != folderPaths.end()) return std::make_pair(*file, *f->second);
    return std::nullopt;
}

bool HasInnerSetup(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (upper(name) == upper(kInnerSetupName)) return true;
    return false;
}

}  // namespace sfxpack
