#include "system/logic/local_folder.h"

namespace sfx {

namespace {

constexpr std::u16string_view kLongPrefix = u"\\\\?\\";
constexpr std::u16string_view kLongUncPrefix = u"\\\\?\\UNC\\";

bool isDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t a = text[i];
        char16_t b = prefix[i];
        if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
        if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - u'a' + u'A');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

std::u16string DosPathForm(std::u16string_view path) {
    if (startsWithIgnoringCase(path, kLongUncPrefix))
        return u"\\\\" + std::u16string(path.substr(kLongUncPrefix.size()));
    // Only a drive after the prefix has a plain form; "\\?\Volume{...}" keeps its prefix.
    if (path.size() >= kLongPrefix.size() + 2 && path.substr(0, kLongPrefix.size()) == kLongPrefix &&
        isDriveLetter(path[kLongPrefix.size()]) && path[kLongPrefix.size() + 1] == u':')
        return std::u16string(path.substr(kLongPrefix.size()));
    return std::u16string(path);
}

bool IsOnLocalFixedDrive(std::u16string_view path, DriveTypeOf driveType) {
    const std::u16string form = DosPathForm(path);
    if (form.size() < 3 || !isDriveLetter(form[0]) || form[1] != u':' || form[2] != u'\\') return false;
    return driveType(std::u16string_view(form).substr(0, 3)) == kDriveFixed;
}

}  // namespace sfx
