// The setup script: the batch file that changes to the working folder and
// runs the inner setup with the stub's parameters, and the silent marker
// beside it.
//
// cmd.exe reads a batch file in its console's code page, which the user's
// console settings choose when cmd.exe starts, so the folder stands in the
// script only in plain ASCII, or as cmd.exe's own name for the script's
// folder. The parameters are written in the OEM code page, and only where
// every character comes back exactly.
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

// cmd.exe's own name for the folder of the script it runs, taken from its
// UTF-16 command line, never from the script's bytes.
inline constexpr char16_t kScriptOwnFolder[] = u"%~dp0";

struct ScriptFolder {
    std::u16string started;  // the folder as cmd.exe's command line names the script in it
    std::u16string named;    // the folder as the script's lines name it: `started`, or kScriptOwnFolder
};

// The forms of the working folder for the hand-off, of its long form and
// its short one (none when the system has none): the first of them that is
// plain ASCII and fits both places, so that the script reads the same in
// whatever code page its console has; else the first that fits cmd.exe's
// command line, with the script naming it kScriptOwnFolder. Empty when
// neither fits cmd.exe's command line.
std::optional<ScriptFolder> ScriptFolderForm(std::u16string_view longForm,
                                             const std::optional<std::u16string>& shortForm);

// The script's bytes, lines ending in CR LF, in the encoder's code page:
//   1  the drive ("C:")
//   2  CD "<folder>"
//   3  "<folder>marvix.exe" <forwarded parameters>
// and for a folder that begins with two backslashes, in place of 1 and 2,
//      PUSHD "<folder>"
// "%" is doubled, so that cmd.exe reads it as itself; a folder switch
// (IsFolderSwitch) stands unquoted, each character of it that cmd.exe acts
// on (CmdActsOn) escaped with "^". Raises what
// CheckParametersCarriable raises, ParameterRefusedError for the parameter
// that makes line 3 too long for cmd.exe, and FolderRefusedError when the
// folder does not pass FolderFitsHandOff.
std::string SetupScriptBytes(std::u16string_view folder, const std::vector<std::u16string>& parameters,
                             const CodePageEncoder& encode);

// The same lines for the forms ScriptFolderForm chose: the drive and the
// length of line 3 as cmd.exe reads it from `started`, the folder in the
// lines as `named`. Raises what CheckParametersCarriable raises, and
// FolderRefusedError when `started` does not fit cmd.exe's command line.
std::string SetupScriptBytes(const ScriptFolder& folder, const std::vector<std::u16string>& parameters,
                             const CodePageEncoder& encode);

}  // namespace sfx
