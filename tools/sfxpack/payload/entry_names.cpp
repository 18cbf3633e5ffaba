#include "tools/sfxpack/payload/entry_names.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "package/product_images.h"
#include "package/text.h"
#include "package/zip_output_name.h"
#include "tools/sfxpack/payload/upper_case.h"

namespace sfxpack {
namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isValidUtf8(std::string_view s) {
    return sfx::utf16ToUtf8(sfx::utf8ToUtf16(s)) == s;
}

// Longest component NTFS stores, and the longest name that still fits in a
// Windows path (259 characters) below the shortest folder, "C:\".
constexpr std::size_t kMaxComponentUnits = 255;
constexpr std::size_t kMaxNameUnits = 256;

// Beyond the installer's rule: names that it would unpack under another
// name than the one listed, or not at all on Windows.
std::optional<std::string> checkComponent(std::u16string_view c) {
    if (c.empty()) return "it has an empty path component";
    if (c == u".") return "it has a \".\" component";
    if (c.back() == u'.' || c.back() == u' ')
        return "a component ends with a dot or a space, which Windows drops";
    return std::nullopt;
}

std::string quoted(std::u16string_view text) { return "\"" + sfx::utf16ToUtf8(text) + "\""; }

std::string characterText(char16_t c) {
    if (c >= 0x20) return quoted(std::u16string_view(&c, 1));
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return std::string("the control character ") + code;
}

// The installer's own rule, said for this name; "/" stands for "\" again.
std::optional<std::string> installerRefusal(const sfx::EntryNameFinding& found) {
    const auto shown = [](std::u16string_view part) {
        std::u16string text(part);
        std::replace(text.begin(), text.end(), u'\\', u'/');
        return quoted(text);
    };
    switch (found.fault) {
        case sfx::EntryNameFault::None:
            return std::nullopt;
        case sfx::EntryNameFault::Root:
            return std::string("it starts with \"/\", an absolute path outside the installer's folder");
        case sfx::EntryNameFault::Drive:
            return "it starts with the drive " + quoted(found.part) +
                   ", which Windows reads as a path on that drive, outside the installer's folder";
        case sfx::EntryNameFault::DotsComponent:
            return found.part == u".."
                       ? std::string("its component \"..\" leads out of the installer's folder")
                       : "its component " + shown(found.part) +
                             " is \"..\" to Windows, which drops trailing dots and spaces, and so leads out of "
                             "the installer's folder";
        case sfx::EntryNameFault::DeviceName:
            return "its component " + shown(found.part) + " is the Windows device name " +
                   sfx::utf16ToUtf8(sfx::upperAscii(found.device)) +
                   " (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM and LPT with a digit 0-9, \u00B9, \u00B2 or "
                   "\u00B3, with any extension), which Windows opens as the device instead of a file";
        case sfx::EntryNameFault::Character:
            return "it contains " + characterText(found.part.front()) +
                   ", which Windows does not take in a file name (nor any of <>:\"|?* or a control character)";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckWindowsPathLength(std::string_view name) {
    const std::u16string path = sfx::utf8ToUtf16(name);
    if (path.size() > kMaxNameUnits)
        return "it is longer than " + std::to_string(kMaxNameUnits) + " characters, too long for a Windows path";
    std::size_t start = 0;
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != u'/' && path[at] != u'\\') continue;
        if (at - start > kMaxComponentUnits)
            return "a component is longer than " + std::to_string(kMaxComponentUnits) + " characters";
        start = at + 1;
    }
    return std::nullopt;
}

std::optional<std::string> CheckEntryName(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (!isValidUtf8(name)) return "it is not valid UTF-8";
    if (name.find('\\') != std::string_view::npos) return "it contains \"\\\"; folders are separated by \"/\"";
    std::u16string path = sfx::utf8ToUtf16(name);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    if (auto why = installerRefusal(sfx::FindEntryNameFault(path))) return "the installer refuses it: " + *why;
    std::u16string_view rest = path;
    if (rest.back() == u'\\') rest.remove_suffix(1);
    for (;;) {
        const std::size_t cut = rest.find(u'\\');
        if (auto why = checkComponent(rest.substr(0, cut))) return why;
        if (cut == std::u16string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return CheckWindowsPathLength(name);
}

std::vector<std::pair<std::string, std::string>> FindNameClashes(const std::vector<std::string>& names) {
    const auto upper = [](std::string_view s) {
        return sfx::utf16ToUtf8(FileSystemUpperCase(sfx::utf8ToUtf16(s)));
    };
    std::vector<std::pair<std::string, std::string>> clashes;
    std::map<std::string, const std::string*> explicitPaths;  // key -> first name
    std::map<std::string, const std::string*> folderPaths;    // every parent folder, key -> a name in it
    std::map<std::string, const std::string*> filePaths;
    for (const std::string& name : names) {
        const bool folder = !name.empty() && name.back() == '/';
        const std::string key = upper(folder ? std::string_view(name).substr(0, name.size() - 1) : name);
        const auto [it, fresh] = explicitPaths.emplace(key, &name);
        if (!fresh) {
            clashes.emplace_back(*it->second, name);
            continue;
        }
        if (folder) folderPaths.emplace(key, &name);
        else filePaths.emplace(key, &name);
        for (std::size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1))
            folderPaths.emplace(key.substr(0, slash), &name);
    }
    for (const auto& [key, file] : filePaths)
        if (auto f = folderPaths.find(key); f != folderPaths.end()) clashes.emplace_back(*file, *f->second);
    return clashes;
}

bool HasInnerSetup(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (upper(name) == upper(sfx::utf16ToUtf8(sfx::kInnerSetupName))) return true;
    return false;
}

}  // namespace sfxpack
