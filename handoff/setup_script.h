// The setup script: the batch file that changes to the working folder and
// runs the inner setup with the stub's parameters, and the silent marker
// beside it.
//
// cmd.exe reads a batch file in the console's code page, so the lines are
// written in it, and only where every character comes back exactly: a
// folder that does not, or that cmd.exe would read as something else,
// is refused here, so the caller can try the folder's short name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/product_images.h"
#include "package/text.h"

namespace sfx {

inline constexpr char16_t kSetupScriptName[] = u"zezuvovevov_setup.bat";
inline constexpr char16_t kSilentMarkerName[] = u"silent.inf";
inline constexpr char16_t kSilentSwitch[] = u"/silent";

// cmd.exe's longest command line.
inline constexpr std::size_t kMaxCmdLineChars = 8191;

// Text in the console's code page; empty when any character of it has no
// exact form there.
using CodePageEncoder = std::function<std::optional<std::string>(std::u16string_view)>;

// A folder that begins with two backslashes: it has no drive to select,
// and cmd.exe cannot make it its current folder.
bool IsNetworkStyleFolder(std::u16string_view folder);

// Only characters below 128: the same bytes in every code page a console
// may read the script in.
bool IsPlainAscii(std::u16string_view text);

// Only a first parameter that is exactly "/silent" asks for the marker.
bool WantsSilentMarker(const std::vector<std::u16string>& parameters);

// The parameters to cmd.exe that run the script at `scriptPath` and nothing
// else, with the same reading on every machine: no AutoRun, command
// extensions on, no delayed expansion; the /S form keeps the outer quotes,
// and no argument follows the script. Empty when cmd.exe would expand part
// of the path as a variable (two "%" or more), which no quoting prevents
// there.
std::optional<std::u16string> ScriptStartParameters(std::u16string_view scriptPath);

// Raises ParameterRefusedError for the first parameter with a control
// character or without an exact form in the encoder's code page, and for
// the one that makes line 3 too long for cmd.exe whatever the folder. This
// needs no folder, so the run asks it before it changes anything.
void CheckParametersCarriable(const std::vector<std::u16string>& parameters, const CodePageEncoder& encode);

// Whether the working folder `folder` (absolute, with a trailing
// backslash) can stand in the script and on cmd.exe's command line as it
// is: network-style or on a drive letter, and carried exactly.
bool FolderFitsHandOff(std::u16string_view folder, const CodePageEncoder& encode);

// The form of the working folder that the script and cmd.exe's command
// line name, of its long form and its short one (none when the system has
// none). A new console reads the script in the code page that the user's
// console settings give it, which need not be the one the script was
// written in, so a plain-ASCII form that fits comes first; only then one
// that fits in the encoder's code page. The long form before the short one
// each time. Empty when neither fits.
std::optional<std::u16string> ScriptFolderForm(std::u16string_view longForm,
                                               const std::optional<std::u16string>& shortForm,
                                               const CodePageEncoder& encode);

// The script's bytes, lines ending in CR LF, in the encoder's code page:
//   1  the drive ("C:"), unless the folder begins with two backslashes
//   2  CD "<folder>"
//   3  "<folder>marvix.exe" <forwarded parameters>
// "%" is doubled, so that cmd.exe reads it as itself. Raises what
// CheckParametersCarriable raises, ParameterRefusedError for the parameter
// that makes line 3 too long for cmd.exe, and FolderRefusedError when the
// folder does not pass FolderFitsHandOff.
std::string SetupScriptBytes(std::u16string_view folder, const std::vector<std::u16string>& parameters,
                             const CodePageEncoder& encode);

}  // namespace sfx
