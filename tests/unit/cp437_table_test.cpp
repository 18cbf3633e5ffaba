// Code page 437 byte by byte against Python's codec, whose table the build
// writes (tests/fixtures/oem-code-page-table): a wrong entry in our table
// would give a wrong file name for every archive made on such a machine.
#include <gtest/gtest.h>

#include <string>

#include "cp437_from_python.h"
#include "package/cp437.h"

namespace sfx {
namespace {

TEST(Cp437, EveryByteAsPythonsCodecDecodesIt) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
        EXPECT_EQ(DecodeCp437(std::string(1, static_cast<char>(b))), std::u16string(1, kCp437FromPython[b]))
            << "byte 0x" << std::hex << b;
    }
    EXPECT_EQ(DecodeCp437(all), std::u16string(kCp437FromPython, 256));
}

}  // namespace
}  // namespace sfx
