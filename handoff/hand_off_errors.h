// What the hand-off refuses before it writes anything: a parameter or a
// working folder that cmd.exe cannot carry to the inner setup unchanged.
#pragma once

#include <string>

#include "package/errors.h"

namespace sfx {

// "Der Aufrufparameter kann nicht an das Setup übergeben werden: <parameter>"
class ParameterRefusedError : public Error {
public:
    explicit ParameterRefusedError(const std::u16string& parameter);
};

// "Der Arbeitsordner kann nicht an das Setup übergeben werden: <folder>"
class FolderRefusedError : public Error {
public:
    explicit FolderRefusedError(const std::u16string& folder);
};

}  // namespace sfx
