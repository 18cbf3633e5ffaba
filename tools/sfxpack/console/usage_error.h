// A command line the packer cannot act on: an unknown option, a value out
// of range, a missing operand. The text says what is wrong with it.
#pragma once

#include "package/errors.h"

namespace sfxpack {

class UsageError : public sfx::Error {
public:
    using Error::Error;
};

}  // namespace sfxpack
