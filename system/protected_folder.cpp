#include "system/protected_folder.h"

#include <aclapi.h>
#include <sddl.h>

#include "package/text.h"
#include "system/final_path.h"
#include "system/folder_inside.h"
#include "system/force_directories.h"
#include "system/logic/local_folder.h"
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

// Owner and protected access list of the held level, set through the
// handle on that folder alone. The higher-level calls would also rewrite
// the inherited entries of everything already below it: in a parent that
// was there, that is whatever its maker put there (links to files
// elsewhere, a tree big enough to stall the run).
bool protect(HANDLE folder, const ProtectedFolderSecurity& security) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorControl(security.descriptor(), &control, &revision) || !(control & SE_DACL_PROTECTED))
        return false;
    return SetKernelObjectSecurity(folder, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                   security.descriptor()) != FALSE;
}

// BUILTIN\Administrators into `sid`; false when the system cannot make it.
bool administratorsSid(BYTE (&sid)[SECURITY_MAX_SID_SIZE]) {
    DWORD size = sizeof sid;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) != FALSE;
}

// Empty when the system does not say who owns it.
std::optional<bool> ownedByAdministrators(HANDLE handle) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    if (!administratorsSid(sid)) return std::nullopt;
    PSID owner = nullptr;
    UniqueLocal<PSECURITY_DESCRIPTOR> descriptor;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        descriptor.out()) != ERROR_SUCCESS ||
        owner == nullptr)
        return std::nullopt;
    return EqualSid(owner, sid) != FALSE;
}

// Where the file system keeps owners, it gives back the administrators as
// the parent's owner right after they were made it; then the run's folder
// must be theirs too, as it was made: an unelevated program cannot give a
// folder of its own to them. (Wine keeps no owners and reports the user
// for both.)
bool ownedAsMade(HANDLE parent, HANDLE folder) {
    if (ownedByAdministrators(parent) != true) return true;
    return ownedByAdministrators(folder) == true;
}

}  // namespace

unsigned SystemDriveType(std::u16string_view root) { return GetDriveTypeW(WidePath(std::u16string(root))); }

ProtectedFolderSecurity::ProtectedFolderSecurity() {
    ConvertStringSecurityDescriptorToSecurityDescriptorW(kProtectedFolderSddl, SDDL_REVISION_1, descriptor_.out(),
                                                         nullptr);
}

bool AdministratorsGroupEnabled() {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    if (!administratorsSid(sid)) return false;
    BOOL member = FALSE;
    return CheckTokenMembership(nullptr, sid, &member) && member;
}

bool FolderIsLocal(const std::u16string& folder) {
    if (!IsOnLocalFixedDrive(folder, SystemDriveType)) return false;
    // What the nearest level that is there resolves to, links and all.
    for (std::u16string level = withoutTrailingBackslash(folder); level.size() > 2;) {
        const UniqueHandle handle(CreateFileW(WidePath(level), FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (handle) return IsOnLocalFixedDrive(FinalPathOf(handle.get()), SystemDriveType);
        const auto separator = level.find_last_of(u'\\');
        if (separator == std::u16string::npos) break;
        level.resize(separator);
    }
    return true;
}

std::optional<std::u16string> HeldWorkingFolder::create(const std::u16string& parentFolder,
                                                        const std::u16string& name) {
    release();
    const std::u16string parent = withoutTrailingBackslash(parentFolder);
    if (parent.empty() || parent.back() == u':' || name.empty() || name.find_first_of(u"\\/:") != name.npos)
        return std::nullopt;
    const auto separator = parent.find_last_of(u'\\');
    if (separator != std::u16string::npos && separator > 0) ForceDirectories(parent.substr(0, separator));

    const bool administrator = AdministratorsGroupEnabled();
    // Without the descriptor the folders would inherit the temporary
    // folder's rights, which is what this is here to avoid: better none.
    const ProtectedFolderSecurity security;
    if (administrator && security.descriptor() == nullptr) return std::nullopt;
    PSECURITY_DESCRIPTOR descriptor = administrator ? security.descriptor() : nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    const DWORD access = FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE |
                         (administrator ? READ_CONTROL | WRITE_DAC | WRITE_OWNER : 0);

    // There already or not, what counts is the folder this handle holds.
    CreateDirectoryW(WidePath(parent), &attributes);
    UniqueHandle heldParent = openFolderItself(parent, access);
    if (!heldParent || (administrator && !protect(heldParent.get(), security))) return std::nullopt;
    const std::u16string parentPath = FinalPathOf(heldParent.get());
    if (!IsOnLocalFixedDrive(parentPath, driveType_)) return std::nullopt;

    // The run's own level is made new and held in the same step: one that
    // was there carries rights somebody else chose, and between making a
    // folder by path and opening it, it could be swapped for another.
    UniqueHandle heldFolder = CreateFolderInside(heldParent.get(), name, descriptor,
                                                 FILE_LIST_DIRECTORY | FILE_TRAVERSE | READ_CONTROL);
    if (!heldFolder || (administrator && !ownedAsMade(heldParent.get(), heldFolder.get()))) return std::nullopt;
    const std::u16string folderPath = FinalPathOf(heldFolder.get());
    if (folderPath != parentPath + u"\\" + name) return std::nullopt;

    parent_ = std::move(heldParent);
    folder_ = std::move(heldFolder);
    return folderPath + u"\\";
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
