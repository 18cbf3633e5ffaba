// The floor of the installer's extraction under Wine: the same entries
// written by plain Win32 calls, with the installer's fixed pauses (1 s
// before, 10 ms and one pass over the message queue per entry, 2 s after)
// and nothing else.
//
//   bare_entry_loop.exe LIST SOURCE DESTINATION
//
// LIST holds one entry a line in the archive's order, as UTF-8: "D name\"
// for a folder, "F name" for a file, names relative and with backslashes.
// A file's bytes are read from SOURCE\name and written to DESTINATION\name.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::vector<std::string> Lines(const wchar_t* path) {
    std::vector<std::string> lines;
    FILE* in = _wfopen(path, L"rb");
    if (in == nullptr) return lines;
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF;) {
        if (c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line.push_back(static_cast<char>(c));
        }
    }
    if (!line.empty()) lines.push_back(line);
    std::fclose(in);
    return lines;
}

bool CopyEntry(const std::wstring& source, const std::wstring& target, std::vector<char>& buffer) {
    const HANDLE in = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    const HANDLE out = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        CloseHandle(in);
        return false;
    }
    bool ok = true;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) ok = false;
        if (!ok || read == 0) break;
        DWORD written = 0;
        if (!WriteFile(out, buffer.data(), read, &written, nullptr) || written != read) ok = false;
    }
    // 2026-01-01 00:00 UTC, the time stamp of every benchmark entry.
    FILETIME stamp{};
    ULARGE_INTEGER value{};
    value.QuadPart = 134118144000000000ULL;
    stamp.dwLowDateTime = value.LowPart;
    stamp.dwHighDateTime = value.HighPart;
    SetFileTime(out, &stamp, nullptr, &stamp);
    CloseHandle(out);
    CloseHandle(in);
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fputs("usage: bare_entry_loop LIST SOURCE DESTINATION\n", stderr);
        return 2;
    }
    const std::vector<std::string> entries = Lines(argv[1]);
    const std::wstring source = std::wstring(argv[2]) + L"\\";
    const std::wstring target = std::wstring(argv[3]) + L"\\";
    std::vector<char> buffer(1 << 20);
    int failures = 0;
    Sleep(1000);
    for (const std::string& entry : entries) {
        if (entry.size() < 3) continue;
        const std::wstring name = Wide(entry.substr(2));
        if (entry[0] == 'D') {
            if (!CreateDirectoryW((target + name).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) ++failures;
        } else if (!CopyEntry(source + name, target + name, buffer)) {
            ++failures;
        }
        Sleep(10);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    Sleep(2000);
    if (failures != 0) std::fprintf(stderr, "bare_entry_loop: %d entries failed\n", failures);
    return failures == 0 ? 0 : 1;
}
