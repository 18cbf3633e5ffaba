#include "package/zlib_inflater.h"

#include "package/errors.h"

namespace sfx {

void ThrowZlibError(int code) {
    // zError gives the fixed texts; stream.msg would give details such as
    // "incorrect header check" that the box is not meant to show.
    throw ZlibError(zError(code));
}

ZlibInflater::ZlibInflater(int windowBits) {
    const int result = inflateInit2(&stream_, windowBits);
    if (result != Z_OK) ThrowZlibError(result);
}

ZlibInflater::~ZlibInflater() { inflateEnd(&stream_); }

int ZlibInflater::inflateStep() {
    const int result = inflate(&stream_, Z_NO_FLUSH);
    switch (result) {
        case Z_OK:
        case Z_STREAM_END:
        case Z_BUF_ERROR:
            return result;
        case Z_NEED_DICT:
            ThrowZlibError(Z_DATA_ERROR);
        default:
            ThrowZlibError(result);
    }
}

}  // namespace sfx
