// pack-raw, the packer's test-only command that the GUI tests use for
// packages `pack` would refuse to write.
#include <gtest/gtest.h>

#include "sfxpack_harness.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ScratchFolder;
using sfx::testing::WriteFileBytes;

// Each case packs with some of --size, --name and --data and reads the result back with inspect.
// What is not given must be missing from the output, not left over from the input.
TEST(PackRaw, WritesTheGivenHeaderSizeAndDataAndLeavesOutWhatIsNotGiven) {
    ScratchFolder scratch;
    const fs::path data = scratch.path() / "data.bin";
    WriteFileBytes(data, "abc");
    // Starting from a finished installer shows that its resources go first.
    const fs::path installer = scratch.path() / "Setup.exe";
    MakeTree(scratch.path() / "payload", {{"a.txt", "a"}});
    ASSERT_EQ(Sfxpack("pack --quiet --stub " + Quote(StubFixture("stub-append.exe")) + " --dir " +
                      Quote(scratch.path() / "payload") + " -o " + Quote(installer))
                  .exitCode,
              0);

    struct Case {
        std::string options;
        std::vector<std::string> inspected;
    };
    // 268 bytes are a 4-byte Size and 132 UTF-16 units of two bytes each. Size is a signed 32-bit
    // number, and the first case takes its lowest value. In the last one, 130 letters and one
    // character that needs a surrogate pair make 132 units.
    const Case cases[] = {
        {"--size -2147483648 --data " + Quote(data),
         {"resource SFXREC: 268 bytes", "resource SFXDATA: 3 bytes", "header: Size -2147483648"}},
        {"--data " + Quote(data), {"resource SFXREC: missing", "resource SFXDATA: 3 bytes"}},
        {"--size 7", {"resource SFXREC: 268 bytes", "resource SFXDATA: missing"}},
        {"--size 7 --data " + Quote(data), {"header: Size 7, Name \"horalith\""}},
        {"--size 7 --name '' --data " + Quote(data), {"header: Size 7, Name \"\""}},
        // 132 units fill the field: no zero unit ends it.
        {"--size 7 --name '" + std::string(130, 'x') + "\xF0\x9F\x93\xA6' --data " + Quote(data),
         {"header: Size 7, Name \"" + std::string(130, 'x') + "\xF0\x9F\x93\xA6\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const fs::path out = scratch.path() / "raw.exe";
        const CommandResult packed = Sfxpack("pack-raw --stub " + Quote(installer) + " " + c.options + " -o " + Quote(out));
        ASSERT_EQ(packed.exitCode, 0) << packed.err;
        // Some of these packages lack a resource on purpose, so only the text is judged and not
        // inspect's exit code.
        const CommandResult inspected = Sfxpack("inspect " + Quote(out));
        for (const std::string& line : c.inspected)
            EXPECT_NE(inspected.out.find(line), std::string::npos) << inspected.out;
    }
    // The name is a field of the header, and a header is written only when --size is given, so a
    // name alone is a usage error.
    const CommandResult nameWithoutSize =
        Sfxpack("pack-raw --stub " + Quote(installer) + " --name x -o " + Quote(scratch.path() / "bad.exe"));
    EXPECT_EQ(nameWithoutSize.exitCode, 2);
    // 133 units are one more than the field holds.
    const CommandResult nameTooLong = Sfxpack("pack-raw --stub " + Quote(installer) + " --size 7 --name " +
                                              std::string(133, 'x') + " -o " + Quote(scratch.path() / "bad.exe"));
    EXPECT_NE(nameTooLong.exitCode, 0);
    EXPECT_FALSE(fs::exists(scratch.path() / "bad.exe"));
    // The first two lie one past each end of the signed 32-bit range. The quotes in the command
    // let the empty text arrive as an argument instead of vanishing.
    for (const char* size : {"2147483648", "-2147483649", "12x", ""}) {
        EXPECT_EQ(Sfxpack("pack-raw --stub " + Quote(installer) + " --size '" + size + "' -o " +
                          Quote(scratch.path() / "bad.exe"))
                      .exitCode,
                  2)
            << size;
    }
}

}  // namespace
}  // namespace sfxpack::testing
