/*
 * Puts a registry value and a file at fixed machine-wide places and takes them away again through
 * object lifetime. Each constructor clears its place first, then creates its item, and throws
 * UiError when that fails; each destructor runs the same clearing code. Since the places are
 * fixed, two objects of one type alive together would overwrite and remove each other's state.
 */
#include "developer_machine_fixture.h"

#include "ui_driver.h"

namespace sfx::ui {
namespace {

// The result is ignored because a key that is not there is the usual case when clearing up front.
void deleteKey(REGSAM view) { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kFlagKey, view, 0); }

std::wstring localArchiveFolder() {
    const std::wstring path = kLocalArchive;
    return path.substr(0, path.find_last_of(L'\\'));
}

}  // namespace

DeveloperFlag::DeveloperFlag(DWORD type, std::vector<BYTE> data, bool wow64View) {
    removeAll();
    HKEY key = nullptr;
    const REGSAM view = wow64View ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kFlagKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw UiError("cannot create the developer flag's key");
    const LSTATUS status = RegSetValueExW(key, kFlagValue, 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        // A constructor that throws gets no destructor call, so the key just created is removed
        // here.
        removeAll();
        throw UiError("cannot set the developer flag");
    }
}

std::vector<BYTE> registryText(const std::wstring& value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(value.c_str());
    // The added 1 takes in the NUL: "ab" becomes 3 characters, 6 bytes.
    return std::vector<BYTE>(bytes, bytes + (value.size() + 1) * sizeof(wchar_t));
}

DeveloperFlag::~DeveloperFlag() { removeAll(); }

void DeveloperFlag::removeAll() {
    deleteKey(KEY_WOW64_64KEY);
    deleteKey(KEY_WOW64_32KEY);
}

LocalArchive::LocalArchive(const std::string& bytes) {
    remove();
    CreateDirectoryW(localArchiveFolder().c_str(), nullptr);
    Handle file(CreateFileW(kLocalArchive, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw UiError("cannot write the local archive");
}

LocalArchive::~LocalArchive() { remove(); }

void LocalArchive::remove() {
    // DeleteFileW refuses a read-only file, so the attributes are reset first.
    SetFileAttributesW(kLocalArchive, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(kLocalArchive);
    // Succeeds only on an empty folder, so one that holds other files stays.
    RemoveDirectoryW(localArchiveFolder().c_str());
}

}  // namespace sfx::ui
