// Where an open file or folder really is: the path the system resolves the
// handle to, every link and junction on the way followed.
#pragma once

#include <windows.h>

#include <string>

namespace sfx {

// In the DOS form ("C:\\x"); empty where it has none (a volume without a
// drive letter) or the system cannot say.
std::u16string FinalPathOf(HANDLE handle);

}  // namespace sfx
