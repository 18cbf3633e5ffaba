// Whether a folder the stub works in lies on a drive of this machine. The
// elevated stub protects its working folder with an access list and holds
// it without delete sharing; on a file server both are only the server's
// promises, and the server is whoever the user's TEMP points at.
#pragma once

#include <string>
#include <string_view>

namespace sfx {

// The drive types of GetDriveTypeW that the rule tells apart.
inline constexpr unsigned kDriveFixed = 3;

// The type of the drive whose root ("C:\") is given.
using DriveTypeOf = unsigned (*)(std::u16string_view root);

// `path` without the "\\?\" that a final path carries: "\\?\C:\x" is
// "C:\x", "\\?\UNC\server\share" is "\\server\share". Anything else is
// given back unchanged.
std::u16string DosPathForm(std::u16string_view path);

// True when `path` (as given or as a final path) names a folder on a local
// fixed drive: a drive letter, a colon and a backslash, whose drive is of
// the fixed type. Network-style paths ("\\server", "\\?\UNC\", "\\.\"),
// volume GUID paths, relative paths, mapped network drives and removable
// or optical drives are not.
bool IsOnLocalFixedDrive(std::u16string_view path, DriveTypeOf driveType);

}  // namespace sfx
