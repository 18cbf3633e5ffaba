// Upper-casing as a case-insensitive Windows file system compares names:
// unit by unit over UTF-16, beyond ASCII too ("ä" and "Ä" are one file
// there, though the stub's own lookup only folds ASCII letters).
#pragma once

#include <string>

namespace sfxpack {

std::u16string FileSystemUpperCase(std::u16string text);

}  // namespace sfxpack
