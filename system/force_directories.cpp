/*
 * Passes the folder to CreateMissingFolders, with Win32FileSystem as the file system to work on.
 */
#include "system/force_directories.h"

#include "package/missing_folders.h"
#include "system/win32_file_system.h"

namespace sfx {

bool ForceDirectories(const std::u16string& folder) {
    Win32FileSystem fs;
    return CreateMissingFolders(fs, folder);
}

}  // namespace sfx
