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
// the device instead of a file. Windows counts the superscript digits
// "¹", "²" and "³" as digits of COM and LPT ports as well. Returns the
// device's name as written, or an empty view.
std::u16string_view deviceNameIn(std::u16string_view component) {
    std::u16string_view base = component.substr(0, component.find(u'.'));
    while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
    static constexpr std::array<std::u16string_view, 6> kPlain = {u"CON", u"PRN", u"AUX", u"NUL",
                                                                  u"CONIN$", u"CONOUT$"};
    for (const auto device : kPlain) {
        if (equalsIgnoreAsciiCase(base, device)) return base;
    }
    if (base.size() != 4) return {};
    const char16_t digit = base[3];
    const bool portDigit = (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
                           digit == u'\u00B3';
    const std::u16string_view stem = base.substr(0, 3);
    if (portDigit && (equalsIgnoreAsciiCase(stem, u"COM") || equalsIgnoreAsciiCase(stem, u"LPT"))) return base;
    return {};
}

}  // namespace

EntryNameFinding FindEntryNameFault(std::u16string_view name) {
    // The root, and with it every UNC and device-namespace form.
    if (!name.empty() && name[0] == u'\\') return {EntryNameFault::Root, name.substr(0, 1), {}};
    if (name.size() >= 2 && name[1] == u':' && isAsciiLetter(name[0])) {
        return {EntryNameFault::Drive, name.substr(0, 2), {}};  // "C:\x" and drive-relative "C:x"
    }
    EntryNameFinding device;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find(u'\\', start), name.size());
        const std::u16string_view component = name.substr(start, end - start);
        if (isDotsAndSpacesOnly(component)) return {EntryNameFault::DotsComponent, component, {}};
        if (device.fault == EntryNameFault::None) {
            if (const std::u16string_view found = deviceNameIn(component); !found.empty())
                device = {EntryNameFault::DeviceName, component, found};
        }
        start = end + 1;
    }
    if (device.fault != EntryNameFault::None) return device;
    const auto bad = std::find_if(name.begin(), name.end(), isForbiddenCharacter);
    if (bad != name.end()) return {EntryNameFault::Character, name.substr(bad - name.begin(), 1), {}};
    return {};
}

EntryNameVerdict JudgeEntryName(std::u16string_view name) {
    switch (FindEntryNameFault(name).fault) {
        case EntryNameFault::Root:
        case EntryNameFault::Drive:
        case EntryNameFault::DotsComponent:
            return EntryNameVerdict::LeavesFolder;
        case EntryNameFault::DeviceName:
        case EntryNameFault::Character:
            return EntryNameVerdict::NotAFileName;
        case EntryNameFault::None:
            break;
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
