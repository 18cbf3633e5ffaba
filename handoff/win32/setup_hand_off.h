// The hand-off to the inner setup: the silent marker and the setup script
// written into the working folder, and the script started in a hidden
// console of its own.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "handoff/setup_script.h"
#include "handoff/win32/Execfile.h"

namespace sfx {

// Exact forms in `codePage`: no best-fit stand-in (a full-width "＆" must
// not become "&"), no default character, and only text that comes back
// unchanged.
CodePageEncoder ExactCodePageEncoder(unsigned codePage);

// Exact forms in the code page a new console starts with (the OEM one),
// which is the one cmd.exe reads the script in.
CodePageEncoder ConsoleCodePageEncoder();

// CodePageCommand for the system's chcp.com in `systemFolder` (the system
// folder as SystemFolder gives it, never empty); empty where
// the stub can tell that it would fail: the system knows no such code
// page, or there is no chcp.com in the system folder.
std::optional<std::u16string> ConsoleCodePageCommand(std::u16string_view systemFolder, unsigned codePage);

// The stub's parameters as the script would forward them, judged before
// the run creates, ends or unpacks anything. Raises ParameterRefusedError.
void CheckForwardedParameters(const std::vector<std::u16string>& parameters);

struct HandOff {
    std::u16string folder;        // where the files go: absolute, long form
    std::u16string scriptFolder;  // the folder as cmd.exe's command line names it: long or short form
    bool silentMarker = false;
    std::string scriptBytes;
    std::u16string commandLine;  // the system's cmd.exe, quoted; empty when the system names no system folder
    std::u16string cmdParameters;
};

// Works out everything the hand-off writes and starts, before anything is
// unpacked, and refuses there: a relative working folder is made absolute
// from the current folder, so that the script finds the inner setup after
// its CD; cmd.exe and the script name it in the forms ScriptFolderForm
// picks of its long and short names, and cmd.exe sets its console to the
// script's code page (the OEM one) before it reads the script. Raises
// ParameterRefusedError, FolderRefusedError (with `workingFolder` as
// given; also when the console's code page cannot be set), and
// FileCreateError with the system's text for a file whose full path is
// longer than 259 characters.
HandOff PrepareHandOff(const std::u16string& workingFolder, const std::vector<std::u16string>& parameters);

// The marker (when asked for) and the script, each created or replaced.
// Raises FileCreateError or StreamWriteError with the system's text.
void WriteHandOffFiles(const HandOff& handOff);

// The system's cmd.exe by its full path, with the settings of
// ScriptStartParameters, sets its console's code page and then runs the
// script and nothing else, hidden and
// without waiting, in the working folder. It holds `heldFolders` (handles
// of this process) until it has ended, and it ends only after the program
// its script started. Whether it started is not looked at.
void StartSetupScript(TExecFile& launcher, const HandOff& handOff, std::span<const HANDLE> heldFolders);

}  // namespace sfx
