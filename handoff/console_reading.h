// Which code page cmd.exe reads the setup script in. A new console takes
// its code page from the user's console settings (the general one and the
// one for the program's own title), and only without them the OEM one the
// script is written in. Those settings are the user's: any unelevated
// program of the user can change them. In a double-byte code page a byte
// above 127 can merge with the "\" or letter after it, so a folder that is
// not plain ASCII would read as another path.
#pragma once

#include <span>
#include <string_view>

namespace sfx {

// True when `folderForm` may stand in the script written in `writtenIn`:
// it is plain ASCII (the same bytes in every code page), or the stub runs
// unelevated (the settings are then as much the user's as the stub is),
// or every console code page setting (0 where a setting is absent) gives
// the code page the script is written in.
bool FolderFormReadsAsWritten(std::u16string_view folderForm, bool elevated, unsigned writtenIn,
                              std::span<const unsigned> consoleCodePages);

}  // namespace sfx
