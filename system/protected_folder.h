// The run's own working folder. The stub runs elevated, but the user's
// temporary folder is writable by every unelevated program of that user;
// such a program must not be able to change the setup script or the inner
// setup between extraction and launch, nor swap the folder for its own.
// So both levels (the folder of all runs and this run's folder) get an
// access list of their own, not inherited from the temporary folder, that
// lets only administrators and the system in, and both are held open
// without delete sharing, so that neither can be renamed or removed while
// the stub works in them, nor afterwards while the setup script and the
// inner setup it starts run from them: the script's process gets its own
// copies of the two handles.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "system/logic/local_folder.h"
#include "system/unique_handle.h"

namespace sfx {

// The protected level in SDDL: owned by BUILTIN\Administrators, protected
// from inheritance, full control for Administrators and NT AUTHORITY\SYSTEM,
// passed on to every file and folder created inside.
inline constexpr wchar_t kProtectedFolderSddl[] = L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";

// The security descriptor built from kProtectedFolderSddl.
class ProtectedFolderSecurity {
public:
    ProtectedFolderSecurity();
    // Null when the system could not build the descriptor.
    PSECURITY_DESCRIPTOR descriptor() const { return descriptor_.get(); }

private:
    UniqueLocal<PSECURITY_DESCRIPTOR> descriptor_;
};

// True when the process's token has the Administrators group enabled: only
// then can the stub give a folder to the administrators. A standard user
// without elevation gets plain folders.
bool AdministratorsGroupEnabled();

// GetDriveTypeW's answer for a drive's root.
unsigned SystemDriveType(std::u16string_view root);

// True when `folder` names a folder on a local fixed drive, both as written
// and, where it exists, as the system resolves it (a link in the path may
// lead to a share). Nothing is created.
bool FolderIsLocal(const std::u16string& folder);

// The run's folder and the folder above it, created and held.
class HeldWorkingFolder {
public:
    // `driveType` says what kind of drive the resolved parent lies on.
    explicit HeldWorkingFolder(DriveTypeOf driveType = SystemDriveType) : driveType_(driveType) {}
    HeldWorkingFolder(const HeldWorkingFolder&) = delete;
    HeldWorkingFolder& operator=(const HeldWorkingFolder&) = delete;

    // Creates the missing folders above `parent` plainly. `parent` may
    // exist already: it is opened without following a reparse point, and a
    // junction or other reparse point is never used; through that handle it
    // gets the administrators as owner and the protected list (whoever made
    // it first keeps no rights by name). The run's level `name` is created
    // and opened in one step inside the held parent, protected; it must be
    // new. Without an enabled Administrators group both are plain folders,
    // still held. Both stay open until release.
    //
    // Gives the run's folder as the system resolves it through its handle
    // ("C:\...\__Horalith.App-Setup\{GUID}\", no link, junction or mount
    // point on the way, none of which can be renamed while the folder is
    // held): every later step works in that path, never in one that a link
    // could lead elsewhere meanwhile. Empty, holding nothing, when any of
    // this failed, when the resolved parent is not on a local fixed drive,
    // or when the run's folder does not lie directly inside it.
    std::optional<std::u16string> create(const std::u16string& parent, const std::u16string& name);
    bool holds() const { return folder_.valid(); }
    // The two handles (the parent's, then the folder's) for a process that
    // is to hold them on; none when nothing is held.
    std::vector<HANDLE> handles() const;
    void release();

private:
    DriveTypeOf driveType_;
    UniqueHandle parent_;
    UniqueHandle folder_;
};

}  // namespace sfx
