#include "package/zip_output_name.h"

#include <algorithm>
#include <array>

#include "package/errors.h"
#include "package/text.h"

namespace sfx {

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool isForbiddenCharacter(char16_t c) {
    return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' ||
           c == u'?' || c == u'*';
}

// Windows drops trailing dots and spaces from a path component, so "..."
// or ".. " may end up meaning "..". Only "." itself is harmless.
bool isDotsAndSpacesOnly(std::u16string_view component) {
    if (component.empty() || component == u".") return false;
    return std::all_of(component.begin(), component.end(),
                       [](char16_t c) { return c == u'.' || c == u' '; });
}

// "NUL", "con.txt", "COM1 .log": opened by name in any folder, these reach
// the device instead of a file.
bool isDeviceName(std::u16string_view component) {
    std::u16string_view base = component.substr(0, component.find(u'.'));
    while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
    static constexpr std::array<std::u16string_view, 6> kPlain = {u"CON", u"PRN", u"AUX", u"NUL",
                                                                  u"CONIN$", u"CONOUT$"};
    for (const auto device : kPlain) {
        if (equalsIgnoreAsciiCase(base, device)) return true;
    }
    if (base.size() == 4 && base[3] >= u'0' && base[3] <= u'9') {
        const std::u16string_view stem = base.substr(0, 3);
        return equalsIgnoreAsciiCase(stem, u"COM") || equalsIgnoreAsciiCase(stem, u"LPT");
    }
    return false;
}

}  // namespace

EntryNameVerdict JudgeEntryName(std::u16string_view name) {
    // The root, and with it every UNC and device-namespace form.
    if (!name.empty() && name[0] == u'\\') return EntryNameVerdict::LeavesFolder;
    if (name.size() >= 2 && name[1] == u':' && isAsciiLetter(name[0])) {
        return EntryNameVerdict::LeavesFolder;  // "C:\x" and drive-relative "C:x"
    }
    bool badComponent = false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find(u'\\', start), name.size());
        const std::u16string_view component = name.substr(start, end - start);
        if (isDotsAndSpacesOnly(component)) return EntryNameVerdict::LeavesFolder;
        if (isDeviceName(component)) badComponent = true;
        start = end + 1;
    }
    if (badComponent || std::any_of(name.begin(), name.end(), isForbiddenCharacter)) {
        return EntryNameVerdict::NotAFileName;
    }
    return EntryNameVerdict::Accepted;
}

std::u16string EntryOutputPath(std::u16string_view folder, std::u16string_view entryName) {
    std::u16string name(entryName);
    std::replace(name.begin(), name.end(), u'/', u'\\');
    switch (JudgeEntryName(name)) {
        case EntryNameVerdict::LeavesFolder:
            throw ZipError("Unzulässiger Pfad im Zip-Archiv (außerhalb des Zielordners): " +
                           utf16ToUtf8(entryName));
        case EntryNameVerdict::NotAFileName:
            throw ZipError("Ungültiger Dateiname im Zip-Archiv: " + utf16ToUtf8(entryName));
        case EntryNameVerdict::Accepted:
            break;
    }
    // An empty folder means the current one, never the root of the drive.
    if (folder.empty() || folder.back() == u'\\') return std::u16string(folder) + name;
    return std::u16string(folder) + u'\\' + name;
}

}  // namespace sfx
