#include "system/protected_folder.h"

#include <sddl.h>

#include "package/text.h"
#include "system/force_directories.h"
#include "system/wide_path.h"

namespace sfx {

ProtectedFolderSecurity::ProtectedFolderSecurity() {
    ConvertStringSecurityDescriptorToSecurityDescriptorW(kProtectedFolderSddl, SDDL_REVISION_1, descriptor_.out(),
                                                         nullptr);
}

bool CreateProtectedFolder(const std::u16string& folder) {
    const std::u16string path = withoutTrailingBackslash(folder);
    if (path.empty() || path.back() == u':') return false;

    const auto separator = path.find_last_of(u'\\');
    if (separator != std::u16string::npos && separator > 0) ForceDirectories(path.substr(0, separator));

    // Without the descriptor the folder would inherit the temporary folder's
    // rights, which is what this is here to avoid: better no folder at all.
    const ProtectedFolderSecurity security;
    if (security.descriptor() == nullptr) return false;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), security.descriptor(), FALSE};
    return CreateDirectoryW(WidePath(path), &attributes) != FALSE;
}

}  // namespace sfx
