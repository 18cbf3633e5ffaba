// The user's temporary folder, in which the default working folder is made.
#pragma once

#include <windows.h>

#include <string>

namespace sfx {

// GetTempPathW's signature, which GetTempPath2W shares.
using TempPathFunction = DWORD(WINAPI*)(DWORD capacity, LPWSTR buffer);

// GetTempPath2W where the system has it, else GetTempPathW. For a process
// running as SYSTEM the first gives a folder that only SYSTEM can write
// (C:\Windows\SystemTemp), where the second gives C:\Windows\Temp, in which
// every user may create files; for every other caller both give the same.
TempPathFunction SystemTempPathFunction();
// The same choice in `module`: its GetTempPath2W, else the system's
// GetTempPathW (never a GetTempPathW of `module`'s own).
TempPathFunction TempPathFunctionOf(HMODULE module);

// Long-name form (no "PROGRA~1" parts) with a trailing backslash. When the
// long form cannot be had, the short form as the system gave it; empty only
// when the system reports no temporary folder at all.
std::u16string TempFolder(TempPathFunction getTempPath = SystemTempPathFunction());

}  // namespace sfx
