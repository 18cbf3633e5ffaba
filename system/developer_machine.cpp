/*
 * Reads a registry flag with an access mask that depends on whether the process runs under WOW64,
 * which is asked of the system anew for each read.
 */
#include "system/developer_machine.h"

#include <windows.h>

#include "package/errors.h"
#include "system/optional_function.h"
#include "system/registry_text.h"

namespace sfx {
namespace {

using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

}  // namespace

bool IsWow64() {
    // Systems from before WOW64 lack it.
    const auto isWow64Process = OptionalFunction<IsWow64ProcessFn>(GetModuleHandleW(L"kernel32"), "IsWow64Process");
    if (isWow64Process == nullptr) return false;
    BOOL wow64 = FALSE;
    if (!isWow64Process(GetCurrentProcess(), &wow64)) throw Error("IsWow64: bad process handle");
    return wow64 != FALSE;
}

// Without this bit, a 32-bit process reading HKLM\SOFTWARE would be redirected to the 32-bit view.
std::uint32_t GetWow64KeyAccess() { return IsWow64() ? KEY_WOW64_64KEY : 0; }

bool IsDeveloperMachine() {
    return ReadRegistryText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrinOlvanter", u"Kestrin",
                            KEY_READ | GetWow64KeyAccess()) == u"1";
}

}  // namespace sfx
