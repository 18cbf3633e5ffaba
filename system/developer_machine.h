// The developer's own workstation: a registry flag makes the run take a
// local archive instead of the package in the executable, and keep it.
#pragma once

#include <cstdint>

namespace sfx {

inline constexpr char16_t kLocalArchivePath[] = u"C:\\_\\marvix.zip";

// True for a 32-bit process on 64-bit Windows. False when the system has
// no such query; an Error "IsWow64: bad process handle" when it fails.
bool IsWow64();

// KEY_WOW64_64KEY under WOW64, else 0: the flag lives in the 64-bit view.
std::uint32_t GetWow64KeyAccess();

// The flag, read afresh at every call: HKLM "SOFTWARE\KestrinOlvanter",
// value "Kestrin", exactly "1". Raises RegistryError when the value holds
// data that is not text.
bool IsDeveloperMachine();

}  // namespace sfx
