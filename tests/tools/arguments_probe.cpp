// A program for the launcher and hand-off tests: it writes down how it was
// started (its command line, its arguments as the C run-time reads them,
// its working folder, the files and folders its handles are open on with
// the access each was granted, its show state and priority class, how many
// processes share its console and its console's input and output code
// pages, when it was created as a FILETIME count),
// then sleeps or exits as its environment asks. In the test payloads it is
// the inner setup. Built twice: as a GUI program, and (with
// SFX_PROBE_CONSOLE) as a console one, which a new console shows on.
//
//   SFX_PROBE_RECORD    where the record goes (default: "<own name>.record"
//                       next to the program)
//   SFX_PROBE_DELETE    when set, first deletes everything in its working
//                       folder but itself and its record, as an inner setup
//                       that cleans up; "not deleted: <path>" for what stays
//   SFX_PROBE_CHILD     a command line it starts after writing the record,
//                       handing on every inheritable handle it has, and
//                       does not wait for (as an inner setup that starts
//                       the product); the child gets no SFX_PROBE_CHILD
//   SFX_PROBE_SLEEP_MS  how long to sleep after writing the record
//   SFX_PROBE_EXIT_CODE the exit code
//
// The record is UTF-8, one "key: value" per line, and ends with "end" once
// written in full; "exit" follows just before the program ends.
#include <windows.h>
#include <shellapi.h>
#include <winternl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "narrow_text.h"

namespace {

std::wstring environment(const wchar_t* name) {
    std::wstring value(32767, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(n < value.size() ? n : 0);
    return value;
}

void append(const std::wstring& path, const std::wstring& text) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string bytes = sfx::ui::narrow(text);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::wstring fileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

bool sameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Depth first, so that each folder is empty when its turn comes; what
// cannot go is written down and left.
std::wstring deleteBelow(const std::wstring& folder, const std::vector<std::wstring>& keep) {
    std::wstring notDeleted;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return notDeleted;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        bool kept = false;
        for (const auto& k : keep) kept = kept || sameName(name, k);
        if (kept) continue;
        const std::wstring path = folder + L"\\" + name;
        bool gone = false;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            notDeleted += deleteBelow(path, {});
            gone = RemoveDirectoryW(path.c_str()) != FALSE;
        } else {
            gone = DeleteFileW(path.c_str()) != FALSE;
        }
        if (!gone) notDeleted += L"not deleted: " + path + L" (" + std::to_wstring(GetLastError()) + L")\n";
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return notDeleted;
}

// One "handle: <granted access> <path>" line for each handle onto a file
// or folder, in the order of the handle values. The access comes from the
// object's basic information, which every handle answers, whatever rights
// it carries.
std::wstring openHandles() {
    using QueryObject = NTSTATUS(NTAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    if (query == nullptr) return L"handles: no NtQueryObject\n";
    std::wstring lines;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        DWORD flags = 0;
        if (!GetHandleInformation(handle, &flags) || GetFileType(handle) != FILE_TYPE_DISK) continue;
        std::wstring path(32768, L'\0');
        path.resize(GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS));
        PUBLIC_OBJECT_BASIC_INFORMATION basic{};
        if (path.empty() || query(handle, ObjectBasicInformation, &basic, sizeof basic, nullptr) < 0) continue;
        wchar_t access[16] = {};
        std::swprintf(access, 16, L"0x%08lX", basic.GrantedAccess);
        lines += L"handle: " + std::wstring(access) + L" " + path + L"\n";
    }
    return lines;
}

int run() {
    std::wstring record = environment(L"SFX_PROBE_RECORD");
    if (record.empty()) {
        std::wstring self(32768, L'\0');
        self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
        const auto dot = self.find_last_of(L'.');
        record = (dot == std::wstring::npos ? self : self.substr(0, dot)) + L".record";
    }

    std::wstring text = L"command line: " + std::wstring(GetCommandLineW()) + L"\n";
    int count = 0;
    if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        text += L"arguments: " + std::to_wstring(count - 1) + L"\n";
        for (int i = 1; i < count; ++i) text += L"argument: " + std::wstring(arguments[i]) + L"\n";
        LocalFree(arguments);
    }
    std::wstring folder(32768, L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    text += L"working folder: " + folder + L"\n";
    text += openHandles();
    if (!environment(L"SFX_PROBE_DELETE").empty()) {
        std::wstring self(32768, L'\0');
        self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
        const std::wstring recordName = fileNameOf(record);
        text += deleteBelow(folder, {fileNameOf(self), recordName, recordName + L".part"}) + L"deleting: done\n";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    text += L"show: " + std::to_wstring(startup.dwFlags & STARTF_USESHOWWINDOW ? startup.wShowWindow : -1) + L"\n";
    text += L"priority: " + std::to_wstring(GetPriorityClass(GetCurrentProcess())) + L"\n";
    DWORD consoleProcesses[16] = {};
    text += L"console processes: " + std::to_wstring(GetConsoleProcessList(consoleProcesses, 16)) + L"\n";
    text += L"console code pages: " + std::to_wstring(GetConsoleCP()) + L" " + std::to_wstring(GetConsoleOutputCP()) +
            L"\n";
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    text += L"created: " + std::to_wstring((static_cast<unsigned long long>(created.dwHighDateTime) << 32) |
                                           created.dwLowDateTime) +
            L"\nend\n";

    DeleteFileW(record.c_str());
    append(record + L".part", text);
    MoveFileExW((record + L".part").c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING);

    if (std::wstring child = environment(L"SFX_PROBE_CHILD"); !child.empty()) {
        SetEnvironmentVariableW(L"SFX_PROBE_CHILD", nullptr);
        STARTUPINFOW childStartup{};
        childStartup.cb = sizeof(childStartup);
        PROCESS_INFORMATION started{};
        if (CreateProcessW(nullptr, child.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &childStartup, &started)) {
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
        }
    }
    const std::wstring sleep = environment(L"SFX_PROBE_SLEEP_MS");
    if (!sleep.empty()) Sleep(static_cast<DWORD>(std::stoul(sleep)));
    const std::wstring code = environment(L"SFX_PROBE_EXIT_CODE");
    append(record, L"exit\n");
    return code.empty() ? 0 : std::stoi(code);
}

}  // namespace

#ifdef SFX_PROBE_CONSOLE
int wmain() { return run(); }
#else
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return run(); }
#endif
