// Reading one registry value as text, by the rules the stub's one registry
// flag is read with.
#pragma once

#include <windows.h>

#include <string>

#include "package/errors.h"

namespace sfx {

// A value that holds data of a type other than text.
class RegistryError : public Error {
public:
    using Error::Error;
};

// The text of `valueName` under `root`\`keyPath`, the key opened with
// `access` and never created. Strings and expandable strings give their
// text up to the first NUL, references left unexpanded; a missing key,
// value or data gives the empty text whatever the type. Data of any other
// type raises RegistryError "Ungültiger Datentyp für '<valueName>'".
std::u16string ReadRegistryText(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                                REGSAM access);

}  // namespace sfx
