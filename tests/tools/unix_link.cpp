#include "unix_link.h"

#include <windows.h>

#include <vector>

#include "narrow_text.h"

namespace sfx::test {

namespace {

using UnixNameFunction = char*(CDECL*)(const wchar_t*);

std::wstring unixName(const std::wstring& path) {
    const auto convert = reinterpret_cast<UnixNameFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (convert == nullptr) return {};
    char* name = convert(path.c_str());
    if (name == nullptr) return {};
    const std::wstring text = ui::widen(name);
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

// Runs `script` (quoted for the shell, with no double quote in it) by the
// Unix shell: Wine splits a Unix program's command line by the Windows
// rules, in which only double quotes group. Wine does not track a Unix
// program it starts (its process handle is signalled at once), so callers
// poll for the effect.
bool runUnix(const std::wstring& script) {
    if (script.find(L'"') != std::wstring::npos) return false;
    std::wstring commandLine = L"/bin/sh -c \"" + script + L"\"";
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Wine starts a Unix program named by its Unix path as it is.
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

template <typename Done>
bool pollFor(Done done) {
    for (int i = 0; i < 200; ++i) {
        if (done()) return true;
        Sleep(25);
    }
    return false;
}

// What `path` resolves to, links and all; empty when it cannot be opened.
std::wstring resolved(const std::wstring& path) {
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    wchar_t buffer[4096];
    const DWORD n = GetFinalPathNameByHandleW(handle, buffer, 4096, VOLUME_NAME_DOS);
    CloseHandle(handle);
    return n == 0 || n >= 4096 ? std::wstring() : std::wstring(buffer, n);
}

// The Unix name of the link itself: Wine's conversion of the whole path
// would go through the link.
std::wstring unixLinkName(const std::wstring& link) {
    const auto separator = link.find_last_of(L'\\');
    if (separator == std::wstring::npos) return {};
    std::wstring folder = unixName(link.substr(0, separator + 1));
    if (folder.empty()) return {};
    if (folder.back() != L'/') folder += L'/';
    return folder + link.substr(separator + 1);
}

}  // namespace

bool PointUnixLink(const std::wstring& link, const std::wstring& target) {
    const std::wstring unixLink = unixLinkName(link);
    if (unixLink.empty() || unixLink.find(L'\'') != std::wstring::npos || target.find(L'\'') != std::wstring::npos)
        return false;
    const std::wstring quotedLink = L"'" + unixLink + L"'";
    const std::wstring fresh = L"'" + unixLink + L".new'";
    // A new link renamed over the old one: there is no moment without it.
    if (!runUnix(L"ln -sfn '" + target + L"' " + fresh + L" && mv -Tf " + fresh + L" " + quotedLink))
        return false;
    const std::wstring folder = link.substr(0, link.find_last_of(L'\\') + 1);
    std::wstring onDriveZ = L"Z:" + target;
    for (wchar_t& c : onDriveZ)
        if (c == L'/') c = L'\\';
    const std::wstring wanted = resolved(!target.empty() && target.front() == L'/' ? onDriveZ : folder + target);
    return !wanted.empty() && pollFor([&] { return resolved(link) == wanted; });
}

bool RemoveUnixLink(const std::wstring& link) {
    const std::wstring unixLink = unixLinkName(link);
    if (unixLink.empty() || unixLink.find(L'\'') != std::wstring::npos) return false;
    if (!runUnix(L"rm -f '" + unixLink + L"'")) return false;
    return pollFor([&] { return GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

bool MakeWineShare(const std::wstring& host, const std::wstring& share) {
    // The C: drive is the prefix's dosdevices\c: link.
    std::wstring drive = unixName(L"C:\\");
    const std::wstring suffix = L"/c:/";
    if (drive.size() < suffix.size() || drive.compare(drive.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    drive.resize(drive.size() - suffix.size() + 1);
    if (host.find_first_of(L"'/\\") != std::wstring::npos || share.find_first_of(L"'/\\") != std::wstring::npos)
        return false;
    if (!runUnix(L"mkdir -p '" + drive + L"unc/" + host + L"/" + share + L"'")) return false;
    return pollFor([&] {
        const DWORD attributes = GetFileAttributesW((L"\\\\" + host + L"\\" + share).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    });
}

}  // namespace sfx::test
