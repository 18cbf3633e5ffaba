// The installer's digest, against the published test vectors and against
// sha256sum, fed in pieces that straddle the 64-byte blocks.
#include <gtest/gtest.h>

#include <string>

#include "package/memory_stream.h"
#include "tools/sfxpack/packing/sha256.h"

namespace sfxpack {
namespace {

// Feeds the data in steps of piece bytes, the last one cut to what is left. Empty data never
// reaches update, so finish runs on a fresh hash. A piece of 0 would keep the loop from ending.
std::string digestOf(const std::string& data, std::size_t piece) {
    Sha256 hash;
    for (std::size_t at = 0; at < data.size(); at += piece)
        hash.update(data.data() + at, std::min(piece, data.size() - at));
    return HexOf(hash.finish());
}

TEST(Sha256, PublishedVectorsInAnyPieces) {
    struct Vector {
        std::string data;
        const char* digest;
    };
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
         "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // 63, 64 and 65 lie around the block size: the 112-byte vector in pieces of 65 arrives as 65
    // and 47, so the first update fills a block and carries one byte over. 1 << 20 exceeds the
    // longest vector, which then goes in whole.
    for (const Vector& v : vectors)
        for (const std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                                        std::size_t{1} << 20}) {
            SCOPED_TRACE(std::to_string(v.data.size()) + " bytes in pieces of " + std::to_string(piece));
            EXPECT_EQ(digestOf(v.data, piece), v.digest);
        }
}

TEST(Sha256, OfAStreamStartsAtItsBeginning) {
    sfx::MemoryStream stream;
    stream.writeExact("abc", 3);
    // No seek comes between the write and this call, so Sha256Of itself has to start from the
    // first byte.
    EXPECT_EQ(Sha256Of(stream), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace sfxpack
