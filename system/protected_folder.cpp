#include "system/protected_folder.h"

#include <windows.h>
#include <sddl.h>

#include "system/force_directories.h"
#include "system/unique_handle.h"
#include "system/wide_path.h"

namespace sfx {

bool CreateProtectedFolder(const std::u16string& folder) {
    std::u16string path = folder;
    while (!path.empty() && path.back() == u'\\') path.pop_back();
    if (path.empty() || path.back() == u':') return false;

    const auto separator = path.find_last_of(u'\\');
    if (separator != std::u16string::npos && separator > 0) ForceDirectories(path.substr(0, separator));

    UniqueLocal<PSECURITY_DESCRIPTOR> descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kProtectedFolderSddl, SDDL_REVISION_1,
                                                              descriptor.out(), nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.get(), FALSE};
    return CreateDirectoryW(WidePath(path), &attributes) != FALSE;
}

}  // namespace sfx
