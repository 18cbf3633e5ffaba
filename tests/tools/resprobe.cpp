// Asks the Windows loader for the package resources of an executable, the
// way the stub finds its own: by RT_RCDATA and name, language left to the
// loader. Prints one line per resource: name, size, and the first bytes.
// Exit code 0 when both are there, 1 otherwise, 2 on usage.
#include <windows.h>

#include <cwchar>

namespace {

bool probe(HMODULE module, const wchar_t* name) {
    HRSRC info = FindResourceW(module, name, MAKEINTRESOURCEW(10));
    if (!info) {
        std::wprintf(L"%ls missing\n", name);
        return false;
    }
    const DWORD size = SizeofResource(module, info);
    HGLOBAL loaded = LoadResource(module, info);
    const auto* bytes = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    std::wprintf(L"%ls %lu", name, static_cast<unsigned long>(size));
    for (DWORD i = 0; bytes && i < size && i < 4; ++i) std::wprintf(L" %02X", bytes[i]);
    // The language the package builder tags them with.
    const bool german = FindResourceExW(module, MAKEINTRESOURCEW(10), name, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
    std::wprintf(L"%ls\n", german ? L" de-DE" : L"");
    return bytes != nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fwprintf(stderr, L"usage: resprobe FILE.exe\n");
        return 2;
    }
    HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        std::fwprintf(stderr, L"cannot load %ls: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    const bool header = probe(module, L"SFXREC");
    const bool data = probe(module, L"SFXDATA");
    FreeLibrary(module);
    return header && data ? 0 : 1;
}
