/*
 * Creates a directory with NtCreateFile, because its object attributes can name the new folder
 * relative to an open handle. Failures leave as an empty handle with a Win32 last error, whether
 * they come from the checks up front or from an NT status.
 */
#include "system/folder_inside.h"

#include <winternl.h>

#include "system/optional_function.h"

namespace sfx {

namespace {

using NtCreateFileFunction = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK,
                                              PLARGE_INTEGER, ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using StatusToErrorFunction = ULONG(NTAPI*)(NTSTATUS);

}  // namespace

UniqueHandle CreateFolderInside(HANDLE parent, std::u16string_view name, PSECURITY_DESCRIPTOR security,
                                ACCESS_MASK access) {
    // ntdll is in every process; looked up, since the stub imports only the documented libraries.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto ntCreateFile = OptionalFunction<NtCreateFileFunction>(ntdll, "NtCreateFile");
    const auto statusToError = OptionalFunction<StatusToErrorFunction>(ntdll, "RtlNtStatusToDosError");
    // UNICODE_STRING holds its length in bytes in 16 bits: 32767 units make 65534 bytes and fit,
    // while 32768 units would wrap to 0.
    if (ntCreateFile == nullptr || statusToError == nullptr || name.empty() ||
        name.size() * sizeof(wchar_t) > 0xFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    UNICODE_STRING objectName;
    objectName.Buffer = const_cast<PWSTR>(reinterpret_cast<const wchar_t*>(name.data()));
    // The length bounds the name, so the view needs no terminating NUL.
    objectName.Length = objectName.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof attributes;
    attributes.RootDirectory = parent;
    attributes.ObjectName = &objectName;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    attributes.SecurityDescriptor = security;
    IO_STATUS_BLOCK status{};
    HANDLE folder = nullptr;
    // FILE_CREATE refuses an existing name instead of opening it. SYNCHRONIZE is added to the
    // caller's access because FILE_SYNCHRONOUS_IO_NONALERT requires it.
    const NTSTATUS result =
        ntCreateFile(&folder, access | SYNCHRONIZE, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_CREATE,
                     FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (result < 0) {
        SetLastError(statusToError(result));
        return {};
    }
    return UniqueHandle(folder);
}

}  // namespace sfx
