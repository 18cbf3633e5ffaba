/*
 * Reads the fixed version numbers from a file's version resource through version.dll and hands
 * them to FormatFileVersion. The steps build on each other: find the three functions, ask for the
 * size of the version data, fill a buffer of that size, then look up the root block inside it. A
 * step that reports failure ends in the empty text.
 */
#include "app/version_info.h"

#include "app/logic/version_format.h"
#include "app/system_library.h"
#include "system/module_path.h"
#include "system/wide_path.h"

#include <windows.h>

#include <vector>

namespace sfx {
namespace {

using GetFileVersionInfoSizeWFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using GetFileVersionInfoWFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using VerQueryValueWFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

}  // namespace

std::u16string GetFileVersionString(const std::u16string& fileName, const std::u16string& format) {
    const std::u16string path = fileName.empty() ? ModulePath() : fileName;

    // version.dll is not a known DLL: taken from the system folder only, at run time.
    const SystemLibrary version(L"version.dll");
    const auto getSize = version.function<GetFileVersionInfoSizeWFn>("GetFileVersionInfoSizeW");
    const auto getInfo = version.function<GetFileVersionInfoWFn>("GetFileVersionInfoW");
    const auto query = version.function<VerQueryValueWFn>("VerQueryValueW");
    if (getSize == nullptr || getInfo == nullptr || query == nullptr) return {};

    DWORD unused = 0;
    const DWORD size = getSize(WidePath(path), &unused);
    if (size == 0) return {};
    std::vector<unsigned char> buffer(size);
    if (!getInfo(WidePath(path), 0, size, buffer.data())) return {};
    void* block = nullptr;
    UINT blockSize = 0;
    if (!query(buffer.data(), L"\\", &block, &blockSize) || block == nullptr || blockSize < sizeof(VS_FIXEDFILEINFO))
        return {};
    // The block lies inside `buffer`: it is not freed by itself, and the buffer has to live until
    // the numbers are read.
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(block);
    // Each DWORD carries two 16-bit parts, the higher first: 0x00010002 and 0x00030004 give 1, 2,
    // 3 and 4.
    return FormatFileVersion(format, HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                             HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
}

}  // namespace sfx
