// pack --file-version / --product-version: the stub's version block as
// Python's pefile reads it after packing, left byte for byte without the
// options, refused with a usage error when malformed; and the writer of
// the block, which must give back the stub's own bytes when it stamps the
// versions the stub already carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sfxpack_harness.h"
#include "tools/sfxpack/files/file_stream.h"
#include "tools/sfxpack/pe/pe_image.h"
#include "tools/sfxpack/pe/pe_resource_tree.h"
#include "tools/sfxpack/pe/version_block.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ReadFileBytes;
using sfx::testing::ScratchFolder;

// Every resource but the package and, unless asked for, the version block.
std::vector<std::string> resourcesBesides(const fs::path& exe, bool keepVersion) {
    // Each line of the tool's listing stands for one resource and is matched by its beginning
    // alone. The space after 16 keeps a type such as 160 from being dropped along with the version
    // block.
    std::vector<std::string> all = Lines(PeAndZipTool("resources " + Quote(exe)).out);
    std::erase_if(all, [&](const std::string& l) {
        return l.starts_with("10 SFX") || (!keepVersion && l.starts_with("16 "));
    });
    return all;
}

// Packs the same one-file payload for each test. `pack` reads `stub` when it is called, so a test
// can choose another stub first, and it hands back the result unchecked because some tests expect
// a failure.
class Versions : public ::testing::Test {
protected:
    ScratchFolder scratch;
    fs::path stub = StubFixture("stub-append.exe");
    fs::path installer = scratch.path() / "Setup.exe";

    void SetUp() override { MakeTree(scratch.path() / "payload", {{"a.txt", "a"}}); }
    // `options` goes into the shell command as it stands, so a value with spaces, or an empty one,
    // must arrive already quoted. Every call names the same output path: read an installer before
    // packing the next.
    CommandResult pack(const std::string& options) {
        return Sfxpack("pack --quiet --stub " + Quote(stub) + " --dir " + Quote(scratch.path() / "payload") + " -o " +
                       Quote(installer) + " " + options);
    }
};

TEST_F(Versions, StampedIntoTheFixedInformationAndTheStringTable) {
    struct Case {
        std::string options;
        // The order counts: the whole list is compared at once, and entries 3 and 5 are taken
        // below as the FileVersion and ProductVersion strings.
        std::vector<std::string> versions;  // as pefile reads them
    };
    const Case cases[] = {
        {"--file-version 27.1.3 --product-version 2027.1.65535.7",
         {"file 27.1.3.0", "product 2027.1.65535.7", "string CompanyName Fixture Maker",
          "string FileVersion 27.1.3.0", "string ProductName Fixture", "string ProductVersion 2027.1.65535.7"}},
        {"--file-version 0.0.0.65535",
         {"file 0.0.0.65535", "product 2027.0.0.0", "string CompanyName Fixture Maker",
          "string FileVersion 0.0.0.65535", "string ProductName Fixture", "string ProductVersion 2027.0.0.0"}},
        {"--product-version 2028.0.1",
         {"file 26.12.56.0", "product 2028.0.1.0", "string CompanyName Fixture Maker",
          "string FileVersion 26.12.56.0", "string ProductName Fixture", "string ProductVersion 2028.0.1.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const CommandResult packed = pack(c.options);
        ASSERT_EQ(packed.exitCode, 0) << packed.err;
        EXPECT_EQ(Lines(PeAndZipTool("versions " + Quote(installer)).out), c.versions);
        // The new block may differ from the stub's, but stamping it must not lose or alter a
        // neighbouring resource.
        EXPECT_EQ(resourcesBesides(installer, false), resourcesBesides(stub, false));
        EXPECT_EQ(PeAndZipTool("checksum " + Quote(installer)).out, "ok\n");

        const std::string inspected = Sfxpack("inspect " + Quote(installer)).out;
        const std::string fileVersion = c.versions[3].substr(std::string("string FileVersion ").size());
        const std::string productVersion = c.versions[5].substr(std::string("string ProductVersion ").size());
        // The version has to appear twice in the line, once outside and once inside the brackets,
        // so a stamp that reached only one of the two places would fail here.
        EXPECT_NE(inspected.find("file version: " + fileVersion + " (FileVersion \"" + fileVersion + "\")"),
                  std::string::npos)
            << inspected;
        EXPECT_NE(inspected.find("product version: " + productVersion + " (ProductVersion \"" + productVersion +
                                 "\")"),
                  std::string::npos)
            << inspected;
    }
}

TEST_F(Versions, WithoutTheOptionsTheBlockStaysByteForByte) {
    ASSERT_EQ(pack("").exitCode, 0);
    EXPECT_EQ(resourcesBesides(installer, true), resourcesBesides(stub, true));
}

// The block's writer is faithful: stamping the versions the stub carries
// gives back its bytes, so that a stamp changes nothing but the versions.
TEST_F(Versions, StampingTheStubsOwnVersionsGivesBackItsBytes) {
    for (const char* name : {"stub-append.exe", "stub-last.exe"}) {
        SCOPED_TRACE(name);
        const auto file = FileStream::openRead(StubFixture(name));
        const ResourceTree tree = ResourceTree::read(PeImage::read(*file, PeImage::Purpose::ReadOnly), *file);
        const auto block = FindVersionBlock(tree, *file);
        ASSERT_TRUE(block.has_value());
        // The parsed versions are fed back into the writer below, so a field lost in reading would
        // also show as a difference in the bytes.
        const VersionBlock v = ReadVersionBlock(*block);
        EXPECT_EQ(v.fileVersion.text(), "26.12.56.0");
        EXPECT_EQ(v.productVersionText, "2027.0.0.0");
        EXPECT_EQ(StampVersionBlock(*block, v.fileVersion, v.productVersion), *block);
    }
}

TEST_F(Versions, SameInputsAndVersionsGiveTheSameInstaller) {
    ASSERT_EQ(pack("--file-version 27.1.3 --product-version 2027.1.0").exitCode, 0);
    const std::string first = ReadFileBytes(installer);
    // The same versions in another spelling: the options change places and 27.1.3 becomes
    // 27.1.3.0. This run writes over the installer, which is why the first one's bytes were read
    // beforehand.
    ASSERT_EQ(pack("--product-version 2027.1.0 --file-version 27.1.3.0").exitCode, 0);
    EXPECT_EQ(ReadFileBytes(installer), first);
}

TEST_F(Versions, MalformedVersionsAreUsageErrors) {
    // Covers too few and too many parts, 65536 as the first value past the range, a number too big
    // for 32 bits, empty parts, signs, spaces at either end, a wrong separator and no text at all.
    for (const char* text : {"27.1", "27", "27.1.3.4.5", "27.1.65536", "99999999999.0.0", "a.b.c", "27..3",
                             "27.1.3.", ".27.1.3", "-1.0.0", "+1.2.3", " 27.1.3", "27.1.3 ", "27,1,3", ""}) {
        for (const char* option : {"--file-version", "--product-version"}) {
            SCOPED_TRACE(std::string(option) + " '" + text + "'");
            // The single quotes make the shell pass " 27.1.3" with its space, and the empty text
            // as an argument of its own.
            const CommandResult r = pack(std::string(option) + " '" + text + "'");
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(r.err.find(std::string(option) + " needs A.B.C or A.B.C.D, each part a number from 0 to 65535"),
                      std::string::npos)
                << r.err;
            // No run in this test succeeds, so an installer found here could only come from a
            // refused one.
            EXPECT_FALSE(fs::exists(installer));
        }
    }
}

TEST_F(Versions, StubWithoutAVersionBlockIsRefused) {
    stub = StubFixture("stub-bare.exe");
    const CommandResult r = pack("--file-version 27.1.3");
    // Exit code 1, not the 2 of a usage error: the version is well formed, and it is the stub that
    // cannot take it.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no version block"), std::string::npos) << r.err;
    // The same stub packs without a version option, so the missing block matters only when there
    // is something to stamp.
    EXPECT_EQ(pack("").exitCode, 0);
}

}  // namespace
}  // namespace sfxpack::testing
