/*
 * Copies with CopyFileW, whose final FALSE allows an existing destination to be overwritten.
 */
#include "system/copy_file.h"

#include <windows.h>

#include "system/wide_path.h"

namespace sfx {

bool CopyFileReplacing(const std::u16string& source, const std::u16string& destination) {
    return CopyFileW(WidePath(source), WidePath(destination), FALSE) != FALSE;
}

}  // namespace sfx
