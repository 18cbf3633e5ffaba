// `pack` without --stub: the stub installed with the packer, found from the
// executable's own place in the layouts it ships in (an install prefix, the
// Windows ZIP's one folder), also when started through a link; --stub wins;
// with neither, a usage error that names both ways out.
#include <gtest/gtest.h>

#include "sfxpack_harness.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ReadFileBytes;
using sfx::testing::ScratchFolder;

// Copies the built packer into scratch folders laid out like an installation and checks which stub
// it then uses. install() lays out the packer and, if asked, a fixture stub; run() starts that
// copy through the shell, and the tests read exit codes, stderr and the --version output. Paths in
// messages are compared after fs::canonical where the packer finds the stub by itself, and as
// given where --stub names it. The cases without a stub expect exit code 2 and a message with the
// two places looked in.
const fs::path kBuiltPacker = fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack";

// A copy of the built packer at `packer` under `root`, and the fixture stub
// at `stub` (none when empty).
fs::path install(const fs::path& root, const std::string& packer, const std::string& stub) {
    // copy_file throws when the destination exists, so each layout needs a root of its own. It
    // also carries the file mode over, which keeps the copied packer executable.
    fs::create_directories((root / packer).parent_path());
    fs::copy_file(kBuiltPacker, root / packer);
    if (!stub.empty()) {
        fs::create_directories((root / stub).parent_path());
        fs::copy_file(StubFixture("stub-append.exe"), root / stub);
    }
    return root / packer;
}

// Where a layout puts the packer and the stub, relative to its root.
struct Layout {
    // Only names the case in a failure's trace.
    const char* label;
    // The last test gives two values a special sense: an empty packer means the one in the build
    // tree, and a stub ending in "/" means a folder of that name instead of a file.
    std::string packer, stub;
};

// Only the packer's path is quoted here. The arguments go to the shell as they are, so callers
// must quote the paths in them.
CommandResult run(const fs::path& packer, const std::string& arguments) {
    return RunShell(Quote(packer) + " " + arguments);
}

TEST(InstalledStub, FoundRelativeToTheExecutableInEveryShippedLayout) {
    const Layout cases[] = {
        {"install prefix", "usr/bin/sfxpack", "usr/share/horalith-setup/sfxstub.exe"},
        {"one folder, as the Windows ZIP", "tools/sfxpack", "tools/sfxstub.exe"},
        {"a prefix with blanks and beyond ASCII", "Mein Präfix/bin/sfxpack", "Mein Präfix/share/horalith-setup/sfxstub.exe"},
    };
    // Three runs share one installation per layout: a normal pack, a pack whose output is the
    // installed stub, and --version. The second must leave the stub as it was, or the third would
    // have nothing to report.
    for (const Layout& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder scratch;
        const fs::path packer = install(scratch.path(), c.packer, c.stub);
        MakeTree(scratch.path() / "payload", {{"liesmich.txt", "Horalith.App"}});
        const fs::path out = scratch.path() / "Setup.exe";
        const CommandResult r = run(packer, "pack --dir " + Quote(scratch.path() / "payload") + " -o " + Quote(out));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The packer reports the resolved path, so the expected one is resolved too; otherwise a
        // link in the scratch folder's own path would make the texts differ. canonical needs the
        // file to exist, which install() has seen to.
        const std::string stub = fs::canonical(scratch.path() / c.stub).string();
        // The newline belongs to the match: it proves that the path ends there and is not merely
        // the start of a longer one.
        EXPECT_NE(r.err.find(", stub " + stub + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(Sfxpack("inspect --quiet " + Quote(out)).exitCode, 0);
        // Packing over the installed stub would leave no stub to pack with.
        const std::string before = ReadFileBytes(scratch.path() / c.stub);
        const CommandResult over =
            run(packer, "pack --dir " + Quote(scratch.path() / "payload") + " -o " + Quote(scratch.path() / c.stub));
        // Exit code 1, not the 2 of a usage error: the command line is well formed, but its output
        // is refused.
        EXPECT_EQ(over.exitCode, 1);
        EXPECT_NE(over.err.find("is the stub " + stub + " itself"), std::string::npos) << over.err;
        EXPECT_EQ(ReadFileBytes(scratch.path() / c.stub), before);

        const CommandResult version = run(packer, "--version");
        EXPECT_EQ(version.exitCode, 0);
        // The version number is the one in the fixture stub-append.exe, so another fixture needs
        // another number here.
        EXPECT_NE(version.out.find("stub: " + stub + " (file version 26.12.56.0)"), std::string::npos)
            << version.out;
    }
}

TEST(InstalledStub, AStartThroughALinkLooksBesideTheRealExecutable) {
    ScratchFolder scratch;
    const fs::path packer = install(scratch.path() / "prefix", "bin/sfxpack", "share/horalith-setup/sfxstub.exe");
    // There is no share folder beside links/bin, so a search starting from the link's own place
    // would find no stub and end with exit code 2.
    fs::create_directories(scratch.path() / "links/bin");
    fs::create_symlink(packer, scratch.path() / "links/bin/sfxpack");
    MakeTree(scratch.path() / "payload", {});
    const CommandResult r = run(scratch.path() / "links/bin/sfxpack",
                                "pack --quiet --dir " + Quote(scratch.path() / "payload") + " -o " +
                                    Quote(scratch.path() / "Setup.exe"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(InstalledStub, TheStubGivenWinsOverTheInstalledOne) {
    ScratchFolder scratch;
    const fs::path packer = install(scratch.path(), "bin/sfxpack", "share/horalith-setup/sfxstub.exe");
    MakeTree(scratch.path() / "payload", {});
    // Another fixture than the stub-append.exe that install() puts in place; with the same one,
    // the comparison of bytes below could not tell which stub was used.
    const fs::path given = StubFixture("stub-last.exe");
    // Both runs share the payload and differ only in the output name, so equal bytes also show
    // that neither the packer's location nor the output's name enters the installer.
    const std::string rest = " --dir " + Quote(scratch.path() / "payload") + " -o ";
    const CommandResult r = run(packer, "pack --stub " + Quote(given) + rest + Quote(scratch.path() / "given.exe"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(", stub " + given.string() + "\n"), std::string::npos) << r.err;
    // The same as the build tree's packer makes from that stub.
    ASSERT_EQ(Sfxpack("pack --quiet --stub " + Quote(given) + rest + Quote(scratch.path() / "reference.exe")).exitCode,
              0);
    EXPECT_EQ(ReadFileBytes(scratch.path() / "given.exe"), ReadFileBytes(scratch.path() / "reference.exe"));
}

TEST(InstalledStub, WithoutOneAndWithoutStubPackIsAUsageErrorNamingBothWaysOut) {
    const Layout cases[] = {
        {"the build tree", "", ""},
        {"no stub in the prefix", "usr/bin/sfxpack", ""},
        {"a stub in the wrong folder", "usr/bin/sfxpack", "usr/share/sfxstub.exe"},
        {"a folder of that name", "usr/bin/sfxpack", "usr/share/horalith-setup/sfxstub.exe/"},
    };
    for (const Layout& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder scratch;
        // The first case relies on the build tree having no sfxstub.exe in tools/sfxpack and none
        // in tools/share/horalith-setup.
        fs::path packer = kBuiltPacker;
        if (!c.packer.empty()) {
            // A file cannot be copied to a path ending in "/", so install() gets no stub in that
            // case and the next line makes the folder. A lookup that asks only whether the path
            // exists would take that folder for the stub.
            packer = install(scratch.path(), c.packer, c.stub.ends_with("/") ? "" : c.stub);
            if (c.stub.ends_with("/")) fs::create_directories(scratch.path() / c.stub);
        }
        MakeTree(scratch.path() / "payload", {});
        const fs::path out = scratch.path() / "Setup.exe";
        const CommandResult r = run(packer, "pack --dir " + Quote(scratch.path() / "payload") + " -o " + Quote(out));
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // The message must name both candidates in full. For usr/bin/sfxpack these are
        // usr/bin/sfxstub.exe and usr/share/horalith-setup/sfxstub.exe under the resolved root.
        const fs::path folder = fs::canonical(packer).parent_path();
        const std::string share = (folder.parent_path() / "share/horalith-setup/sfxstub.exe").string();
        EXPECT_NE(r.err.find("give --stub STUB.exe, or install the stub as " + (folder / "sfxstub.exe").string() +
                             " or " + share),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("; see sfxpack --help"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
        const CommandResult version = run(packer, "--version");
        // A missing stub is no error for --version: it reports the lack and still succeeds.
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_NE(version.out.find("stub: no stub installed (looked for "), std::string::npos) << version.out;
    }
}

}  // namespace
}  // namespace sfxpack::testing
