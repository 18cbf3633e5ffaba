/*
 * Maps a ZIP compression method number to a readable name through a fixed switch that keeps no
 * state.
 */
#include "package/zip_method_name.h"

namespace sfx {

std::string ZipMethodName(std::uint16_t method) {
    switch (method) {
        case 0: return "Stored";
        case 1: return "Shrink";
        case 2: return "Reduce1";
        case 3: return "Reduce2";
        case 4: return "Reduce3";
        case 5: return "Reduce4";
        case 6: return "Implode";
        case 7: return "Tokenize";
        case 8: return "Deflate";
        case 9: return "Deflate64";
        case 10: return "PKWARE DCL Implode";
        case 12: return "BZIP2";
        case 14: return "LZMA";
        case 16: return "IBM z/OS CMPSC";
        case 18: return "IBM TERSE";
        case 19: return "IBM LZ77 z";
        // Method 20 is the deprecated number for Zstandard and 93 the current one, so both give
        // the same name.
        case 20: return "Zstandard";
        case 93: return "Zstandard";
        case 94: return "MP3";
        case 95: return "XZ";
        case 96: return "JPEG";
        case 97: return "WavPack";
        case 98: return "PPMd";
        case 99: return "AES";
        // Numbers without a case come back as decimal text: 11 gives "11".
        default: return std::to_string(method);
    }
}

}  // namespace sfx
