/*
 * Walks a snapshot of the running processes and asks each match to end, passing over its own
 * process id. Processes started after the snapshot are not seen.
 */
#include "system/process_termination.h"

#include <windows.h>
#include <tlhelp32.h>

#include "system/logic/image_name.h"
#include "system/unique_handle.h"

namespace sfx {

static_assert(sizeof(PROCESSENTRY32W) == 556, "the entry size the snapshot walk announces");

bool TerminateProcessByName(std::u16string_view imageName) {
    bool result = false;
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return result;
    const DWORD self = GetCurrentProcessId();
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == self) continue;
        const std::u16string_view exeFile =
            FixedFieldText(reinterpret_cast<const char16_t*>(entry.szExeFile), std::size(entry.szExeFile));
        if (!ImageNameMatches(exeFile, imageName)) continue;
        const UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
        // Each match overwrites the result: if the first of two is terminated and the second
        // cannot be opened, the answer is false.
        result = process && TerminateProcess(process.get(), 0);
    }
    return result;
}

}  // namespace sfx
