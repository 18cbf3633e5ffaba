#include "package/zlib_codes.h"

#include <zlib.h>

#include "package/errors.h"

namespace sfx {

void ThrowZlibError(int code) {
    // zError gives the fixed texts; the stream's msg would give details such
    // as "incorrect header check" that the box is not meant to show.
    throw ZlibError(zError(code));
}

}  // namespace sfx
