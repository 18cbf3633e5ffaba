#include "system/protected_folder.h"

#include <aclapi.h>
#include <sddl.h>

#include "package/text.h"
#include "system/force_directories.h"
#include "system/wide_path.h"

namespace sfx {

namespace {

// Opens the folder itself, never what a reparse point leads to, shared
// for reading and writing but not for deletion or renaming.
UniqueHandle openFolderItself(const std::u16string& path, DWORD access) {
    UniqueHandle handle(CreateFileW(WidePath(path), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.get(), &info)) return {};
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {};
    return handle;
}

// Owner and access list of the protected level, set through the handle.
bool protect(HANDLE folder, const ProtectedFolderSecurity& security) {
    PSID owner = nullptr;
    BOOL ownerDefaulted = FALSE;
    PACL dacl = nullptr;
    BOOL present = FALSE;
    BOOL daclDefaulted = FALSE;
    if (!GetSecurityDescriptorOwner(security.descriptor(), &owner, &ownerDefaulted) ||
        !GetSecurityDescriptorDacl(security.descriptor(), &present, &dacl, &daclDefaulted) || !present)
        return false;
    return SetSecurityInfo(folder, SE_FILE_OBJECT,
                           OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                           owner, nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

std::u16string finalPath(HANDLE handle) {
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_NT);
    if (length == 0 || length >= buffer.size()) return {};
    return FromWide(buffer.data(), length);
}

}  // namespace

ProtectedFolderSecurity::ProtectedFolderSecurity() {
    ConvertStringSecurityDescriptorToSecurityDescriptorW(kProtectedFolderSddl, SDDL_REVISION_1, descriptor_.out(),
                                                         nullptr);
}

bool AdministratorsGroupEnabled() {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size)) return false;
    BOOL member = FALSE;
    return CheckTokenMembership(nullptr, sid, &member) && member;
}

bool HeldWorkingFolder::create(const std::u16string& parentFolder, const std::u16string& runFolder) {
    release();
    const std::u16string parent = withoutTrailingBackslash(parentFolder);
    const std::u16string folder = withoutTrailingBackslash(runFolder);
    if (parent.empty() || parent.back() == u':' || folder.size() <= parent.size() + 1) return false;
    const auto separator = parent.find_last_of(u'\\');
    if (separator != std::u16string::npos && separator > 0) ForceDirectories(parent.substr(0, separator));

    const bool administrator = AdministratorsGroupEnabled();
    // Without the descriptor the folders would inherit the temporary
    // folder's rights, which is what this is here to avoid: better none.
    const ProtectedFolderSecurity security;
    if (administrator && security.descriptor() == nullptr) return false;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), administrator ? security.descriptor() : nullptr, FALSE};
    const DWORD access = FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE |
                         (administrator ? READ_CONTROL | WRITE_DAC | WRITE_OWNER : 0);

    // There already or not, what counts is the folder this handle holds.
    CreateDirectoryW(WidePath(parent), &attributes);
    UniqueHandle heldParent = openFolderItself(parent, access);
    if (!heldParent || (administrator && !protect(heldParent.get(), security))) return false;

    // The run's own level must be new: one that was there carries rights somebody else chose.
    if (!CreateDirectoryW(WidePath(folder), &attributes)) return false;
    UniqueHandle heldFolder = openFolderItself(folder, FILE_LIST_DIRECTORY | SYNCHRONIZE);
    if (!heldFolder) return false;
    // And it must be the level inside the held parent, not one that a path
    // swapped meanwhile leads to.
    const std::u16string parentPath = finalPath(heldParent.get());
    const std::u16string folderPath = finalPath(heldFolder.get());
    const std::u16string name = folder.substr(folder.find_last_of(u'\\') + 1);
    if (parentPath.empty() || folderPath != parentPath + u"\\" + name) return false;

    parent_ = std::move(heldParent);
    folder_ = std::move(heldFolder);
    return true;
}

std::vector<HANDLE> HeldWorkingFolder::handles() const {
    if (!holds()) return {};
    return {parent_.get(), folder_.get()};
}

void HeldWorkingFolder::release() {
    folder_.reset();
    parent_.reset();
}

}  // namespace sfx
