/*
 * Reduces a path to its plain DOS form and checks that form before asking for the drive type, so
 * network and relative paths are turned down without a call to driveType.
 */
#include "system/logic/local_folder.h"

#include "package/text.h"

namespace sfx {

namespace {

constexpr std::u16string_view kLongPrefix = u"\\\\?\\";
constexpr std::u16string_view kLongUncPrefix = u"\\\\?\\UNC\\";

}  // namespace

std::u16string DosPathForm(std::u16string_view path) {
    // Tested first, since a UNC path also begins with the shorter prefix.
    if (equalsIgnoreAsciiCase(path.substr(0, kLongUncPrefix.size()), kLongUncPrefix))
        return u"\\\\" + std::u16string(path.substr(kLongUncPrefix.size()));
    // Only a drive after the prefix has a plain form; "\\?\Volume{...}" keeps its prefix.
    if (path.substr(0, kLongPrefix.size()) == kLongPrefix && HasDriveLetter(path.substr(kLongPrefix.size())))
        return std::u16string(path.substr(kLongPrefix.size()));
    return std::u16string(path);
}

bool IsOnLocalFixedDrive(std::u16string_view path, DriveTypeOf driveType) {
    const std::u16string form = DosPathForm(path);
    // "C:x" is relative to the drive's current folder, hence the backslash.
    if (!HasDriveLetter(form) || form.size() < 3 || form[2] != u'\\') return false;
    return driveType(std::u16string_view(form).substr(0, 3)) == kDriveFixed;
}

}  // namespace sfx
