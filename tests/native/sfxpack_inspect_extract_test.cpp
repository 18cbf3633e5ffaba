// inspect and extract on good, damaged and signed installers (their
// versions stamped at packing time); signing with osslsigncode and a
// throwaway certificate made by openssl.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "sfxpack_harness.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ListTree;
using sfx::testing::ReadFileBytes;
using sfx::testing::ScratchFolder;
using sfx::testing::WriteFileBytes;

// Gives each test a freshly packed installer in its own scratch folder, so a test may damage or
// sign it without touching the others.
class Installer : public ::testing::Test {
protected:
    // Has to stay declared before `installer`, whose initialiser already uses it.
    ScratchFolder scratch;
    fs::path installer = scratch.path() / "Setup.exe";

    void SetUp() override {
        MakeTree(scratch.path() / "payload", {{"docs/a.txt", std::string(70000, 'a')}, {"empty/", ""}});
        // A release's versions stamped in: signing must still work after that.
        const CommandResult r = Sfxpack("pack --quiet --stub " + Quote(StubFixture("stub-append.exe")) + " --dir " +
                                        Quote(scratch.path() / "payload") + " -o " + Quote(installer) +
                                        " --file-version 27.1.3 --product-version 2027.1.0");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // installer that was not built.
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // Flips one byte of the package stream, `fromEnd` bytes before its end.
    void damagePackage(std::uint64_t fromEnd) {
        std::istringstream where(PeAndZipTool("locate " + Quote(installer) + " SFXDATA").out);
        // Both start at 0, so if the tool finds nothing the check below fails and no unrelated
        // byte is changed.
        std::uint64_t offset = 0, size = 0;
        where >> offset >> size;
        ASSERT_GT(size, fromEnd);
        std::string bytes = ReadFileBytes(installer);
        // Example: with offset 1000, size 100 and `fromEnd` 2, byte 1097 changes, the third from
        // the end. The Adler-32 takes up the last four, 1096 to 1099.
        bytes[offset + size - 1 - fromEnd] ^= 0x55;
        WriteFileBytes(installer, bytes);
    }
};

TEST_F(Installer, InspectListsAndVerifiesEverything) {
    const CommandResult r = Sfxpack("inspect " + Quote(installer));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const char* expected : {"file version: 27.1.3.0 (FileVersion \"27.1.3.0\")",
                                 "product version: 2027.1.0.0 (ProductVersion \"2027.1.0.0\")",
                                 "resource SFXREC: 268 bytes, language 1031", "Name \"horalith\"",
                                 "zlib header: 78 DA", "inflated: 70,402 bytes", "archive: 4 entries",
                                 "stored            0          0 00000000 0x10", "70,000     70,000 1229E204 0x20", "result: ok"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

TEST_F(Installer, DamagedPackageFailsInspectAndExtractLikeTheStub) {
    // The compressed data itself stays intact, so the fault shows only when the checksum is
    // compared, after the whole content has been inflated.
    damagePackage(2);  // inside the Adler-32
    const CommandResult inspected = Sfxpack("inspect " + Quote(installer));
    EXPECT_EQ(inspected.exitCode, 1);
    // inspect gives its finding on standard output, whereas extract reports the failure on
    // standard error.
    EXPECT_NE(inspected.out.find("the installer would fail"), std::string::npos) << inspected.out;

    const fs::path target = scratch.path() / "target";
    const CommandResult extracted = Sfxpack("extract " + Quote(installer) + " " + Quote(target));
    EXPECT_EQ(extracted.exitCode, 1);
    // The stub's "Error" box with zlib's text.
    EXPECT_NE(extracted.err.find("the installer would show: \"data error\""), std::string::npos) << extracted.err;
}

// The installer leaves its intermediate archive behind when the archive
// check or the opening fails; extract removes it whatever stops it.
TEST_F(Installer, ExtractRemovesItsIntermediateArchiveOnEveryPath) {
    const fs::path inflated = scratch.path() / "inflated.zip";
    ASSERT_EQ(PeAndZipTool("inflate " + Quote(installer) + " " + Quote(inflated)).exitCode, 0);
    const std::string good = ReadFileBytes(inflated);
    const auto raw = [&](const std::string& archive, std::int64_t size) {
        WriteFileBytes(scratch.path() / "data.bin", ZlibStream(archive));
        const fs::path out = scratch.path() / "Raw.exe";
        const CommandResult r = Sfxpack("pack-raw --stub " + Quote(StubFixture("stub-append.exe")) + " --size " +
                                        std::to_string(size) + " --data " + Quote(scratch.path() / "data.bin") +
                                        " -o " + Quote(out));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return out;
    };
    const auto fixture = [&](const char* name) {
        const std::string archive = ReadFileBytes(sfx::testing::ZipFixture(name));
        return raw(archive, static_cast<std::int64_t>(archive.size()));
    };
    struct Case {
        const char* label;
        std::function<fs::path()> make;
        int exitCode;
    };
    const Case cases[] = {
        {"unpacks", [&] { return installer; }, 0},
        {"stream damaged", [&] { damagePackage(2); return installer; }, 1},
        {"archive cut short (invalid)", [&] { return raw(good, static_cast<std::int64_t>(good.size()) - 1); }, 1},
        {"central directory damaged", [&] { return fixture("bad-central-signature.zip"); }, 1},
        {"entry damaged", [&] { return fixture("crc-mismatch.zip"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path input = c.make();
        // A target the run made goes with a failure; one that was there stays.
        for (const bool existing : {false, true}) {
            const fs::path target = scratch.path() / "target";
            fs::remove_all(target);
            if (existing) fs::create_directory(target);
            const CommandResult r = Sfxpack("extract " + Quote(input) + " " + Quote(target));
            EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
            EXPECT_EQ(fs::exists(target), existing || c.exitCode == 0) << existing;
            if (fs::exists(target)) {
                for (const std::string& name : ListTree(target)) EXPECT_FALSE(name.ends_with(".zip")) << name;
            }
        }
    }
}

// A pipeline reads one JSON object whatever it is given, with the exit code
// of the text form; --quiet prints the verdict line alone.
TEST_F(Installer, InspectJsonIsAlwaysOneObjectAndQuietGivesOnlyTheVerdict) {
    WriteFileBytes(scratch.path() / "notes.txt", "not a program\n");
    WriteFileBytes(scratch.path() / "Cut.exe", ReadFileBytes(installer).substr(0, 20000));
    struct Case {
        fs::path file;
        int exitCode;
        std::string result;  // "ok", "fail" or "error"
        std::string reason;  // a part of it
    };
    const Case cases[] = {
        {installer, 0, "ok", ""},
        {StubFixture("stub-bare.exe"), 1, "fail", "there is no SFXDATA resource"},
        {scratch.path() / "missing.exe", 1, "error", "No such file or directory"},
        {scratch.path() / "notes.txt", 1, "error", "is no installer: the file is not a PE32 executable"},
        {scratch.path() / "Cut.exe", 1, "error", "is no installer: the file is cut short"},
    };
    const fs::path reader = scratch.path() / "read-json.py";
    WriteFileBytes(reader, "import json, sys\nr = json.load(open(sys.argv[1]))\nassert isinstance(r, dict)\n"
                           "print(r['result'])\nprint((r['error'] or {}).get('message', ''))\n"
                           "print(json.dumps(r['bytes']))\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const CommandResult json = Sfxpack("inspect --json " + Quote(c.file));
        EXPECT_EQ(json.exitCode, c.exitCode);
        WriteFileBytes(scratch.path() / "out.json", json.out);
        const CommandResult read =
            RunShell("/usr/bin/python3 " + Quote(reader) + " " + Quote(scratch.path() / "out.json"));
        ASSERT_EQ(read.exitCode, 0) << read.err << json.out;
        const std::vector<std::string> fields = Lines(read.out);
        ASSERT_EQ(fields.size(), 3u) << read.out;
        EXPECT_EQ(fields[0], c.result);
        EXPECT_NE(fields[1].find(c.reason), std::string::npos) << fields[1];
        if (c.result == "error") {
            EXPECT_NE(json.err.find("sfxpack: error: "), std::string::npos) << json.err;
            // Unknown, which a pipeline must not take for an empty file.
            EXPECT_EQ(fields[2], "null");
        } else {
            EXPECT_EQ(fields[2], std::to_string(fs::file_size(c.file)));
        }

        const CommandResult quiet = Sfxpack("inspect --quiet " + Quote(c.file));
        EXPECT_EQ(quiet.exitCode, c.exitCode);
        if (c.result == "error") {
            EXPECT_EQ(quiet.out, "");
        } else {
            EXPECT_EQ(Lines(quiet.out).size(), 1u) << quiet.out;
            EXPECT_TRUE(quiet.out.starts_with(c.result == "ok" ? "result: ok" : "result: the installer would fail: "))
                << quiet.out;
        }
    }
}

// A file of the user's where the intermediate archive goes, one this run
// may not replace: it is the user's still, so it stays as it was.
TEST_F(Installer, ExtractKeepsAFileItCouldNotReplace) {
    if (!Unprivileged().available) GTEST_SKIP() << Unprivileged().reason;
    const fs::path target = scratch.path() / "target";
    fs::create_directory(target);
    WriteFileBytes(target / "Setup.zip", "the user's own");
    HandOver(scratch.path());
    fs::permissions(target / "Setup.zip", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const CommandResult r = SfxpackUnprivileged("extract --force " + Quote(installer) + " " + Quote(target));
    EXPECT_EQ(r.exitCode, 3);  // no permission to write: the system failed
    EXPECT_NE(r.err.find("Setup.zip: Permission denied"), std::string::npos) << r.err;
    ASSERT_TRUE(fs::exists(target / "Setup.zip"));
    EXPECT_EQ(ReadFileBytes(target / "Setup.zip"), "the user's own");
}

// The packer where no file may grow beyond 32 KiB, less than the test
// installer's archive: a disk that takes no more, even for root. Its
// writes then fail instead of the signal ending it.
CommandResult sfxpackWithSmallFiles(const std::string& environment, const std::string& arguments) {
    return RunShell("trap '' XFSZ; ulimit -f 64; " + environment + " " +
                    Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " " + arguments);
}

// A scratch folder without room is this machine's fault, said with the
// folder's name; it is no verdict on the installer.
TEST_F(Installer, InspectWithoutRoomForItsScratchFileNamesTheFolder) {
    const fs::path tmp = scratch.path() / "tmp";
    fs::create_directory(tmp);
    const CommandResult r = sfxpackWithSmallFiles("TMPDIR=" + Quote(tmp), "inspect " + Quote(installer));
    EXPECT_EQ(r.exitCode, 3);  // the system failed
    EXPECT_NE(r.err.find("cannot write the inflated archive in " + tmp.string() + ": File too large"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("would fail"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(tmp));
}

// A disk that takes no more is this machine's fault, not a damaged package;
// the target the run made goes again.
TEST_F(Installer, ExtractOnAFullDiskSaysSoAndRemovesItsTarget) {
    const fs::path target = scratch.path() / "target";
    const CommandResult r = sfxpackWithSmallFiles("", "extract " + Quote(installer) + " " + Quote(target));
    EXPECT_EQ(r.exitCode, 3);  // the system failed
    EXPECT_NE(r.err.find("sfxpack: error: cannot write into the target folder " + target.string() +
                         ": File too large; make room there"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(target));
}

// A target that holds anything is refused, naming what it holds (of
// several items the least name, whatever order the system lists them in),
// unless --force says to unpack over it; the folder stays as it was.
TEST_F(Installer, ExtractRefusesATargetThatHoldsAnythingWithoutForce) {
    const fs::path target = scratch.path() / "target";
    const struct {
        std::vector<std::string> held;
        const char* named;
        std::set<std::string> tree;
    } cases[] = {
        {{"docs/a.txt"}, "docs", {"docs/", "docs/a.txt"}},
        {{"docs/"}, "docs", {"docs/"}},
        {{".hidden"}, ".hidden", {".hidden"}},
        {{"zulu.txt", "docs/a.txt", "yankee/"},
         "Marvix.exe",
         {"zulu.txt", "docs/", "docs/a.txt", "yankee/", "Marvix.exe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        fs::remove_all(target);
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& item : c.held) files.emplace_back(item, "the user's own");
        MakeTree(target, files);
        if (!c.tree.contains("Marvix.exe")) fs::remove(target / "Marvix.exe");
        const CommandResult refused = Sfxpack("extract " + Quote(installer) + " " + Quote(target));
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find("the target " + target.string() + " is not empty (it holds " +
                                   (target / c.named).string() + ")"),
                  std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
        EXPECT_EQ(ListTree(target), c.tree);

        const CommandResult forced = Sfxpack("extract --force " + Quote(installer) + " " + Quote(target));
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_EQ(ReadFileBytes(target / "docs" / "a.txt"), std::string(70000, 'a'));
    }
}

TEST(Extract, StopsWithTheStubsWarningWhenThePackageIsMissing) {
    ScratchFolder scratch;
    for (const char* command : {"inspect ", "extract "}) {
        // Only extract takes a target folder, and the first letter tells the two commands apart.
        const std::string target = *command == 'e' ? " " + Quote(scratch.path() / "t") : "";
        const CommandResult r = Sfxpack(command + Quote(StubFixture("stub-bare.exe")) + target);
        EXPECT_EQ(r.exitCode, 1) << command;
        // The two outputs are joined because the warning may come on either of them, depending on
        // the command.
        EXPECT_NE((r.out + r.err).find("Fehler: Keine Ressourcendatei vorhanden."), std::string::npos) << r.out << r.err;
    }
    // Also holds if the target folder was not created at all.
    EXPECT_FALSE(fs::exists(scratch.path() / "t" / "stub-bare.zip"));
}

TEST(Extract, UnpacksAGivenArchiveAndKeepsIt) {
    ScratchFolder scratch;
    const fs::path payload = scratch.path() / "payload";
    MakeTree(payload, {{"sub/x.txt", "x"}});
    const fs::path zip = scratch.path() / "given.zip";
    // zip runs inside the payload folder so that the entry names are relative to it, and the
    // archive is written outside so that it does not pack itself.
    ASSERT_EQ(RunShell("cd " + Quote(payload) + " && zip -qr " + Quote(zip) + " .").exitCode, 0);
    const std::string before = ReadFileBytes(zip);
    const CommandResult r = Sfxpack("extract " + Quote(zip) + " " + Quote(scratch.path() / "t"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ListTree(scratch.path() / "t"), ListTree(payload));
    // Compares the bytes, so rewriting the archive would be noticed as well as deleting it.
    EXPECT_EQ(ReadFileBytes(zip), before);
}

TEST(Extract, InvalidArchiveGivesTheStubsMessage) {
    ScratchFolder scratch;
    // The .zip ending makes the command treat the text as an archive and not as an installer, so
    // the failure comes from the archive check.
    WriteFileBytes(scratch.path() / "bad.zip", "no archive here");
    const CommandResult r = Sfxpack("extract " + Quote(scratch.path() / "bad.zip") + " " + Quote(scratch.path() / "t"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Das im Setup-Paket enthaltene ZIP-Archiv ist ungültig."), std::string::npos) << r.err;
}

TEST_F(Installer, SignedInstallerVerifiesAndIsRefusedAsAStub) {
    const fs::path key = scratch.path() / "key.pem", cert = scratch.path() / "cert.pem";
    // -nodes leaves the key without a passphrase; otherwise the signing step would ask for one,
    // and its input is /dev/null.
    ASSERT_EQ(RunShell("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=throwaway -keyout " + Quote(key) +
                  " -out " + Quote(cert))
                  .exitCode,
              0);
    const fs::path signedInstaller = scratch.path() / "Signed.exe";
    // Signs into a new file. An Authenticode signature is added behind the image, so the
    // inspection below also shows that the packer's reader copes with data there.
    const CommandResult sign = RunShell("osslsigncode sign -certs " + Quote(cert) + " -key " + Quote(key) + " -in " +
                                   Quote(installer) + " -out " + Quote(signedInstaller));
    ASSERT_EQ(sign.exitCode, 0) << sign.out << sign.err;

    // The throwaway certificate is its own CA: the chain, the digest over
    // the image the packer wrote and the signature must all verify.
    const CommandResult verify =
        RunShell("osslsigncode verify -CAfile " + Quote(cert) + " -in " + Quote(signedInstaller));
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
    EXPECT_NE(verify.out.find("Signature verification: ok"), std::string::npos) << verify.out;

    EXPECT_EQ(Sfxpack("inspect --quiet " + Quote(signedInstaller)).exitCode, 0);
    // Packing into a signed file would change what the signature covers, so the packer must refuse
    // such a stub and say in which order to work.
    const CommandResult repack = Sfxpack("pack --quiet --stub " + Quote(signedInstaller) + " --dir " +
                                         Quote(scratch.path() / "payload") + " -o " + Quote(scratch.path() / "x.exe"));
    EXPECT_EQ(repack.exitCode, 1);
    EXPECT_NE(repack.err.find("sign after packing"), std::string::npos) << repack.err;
}

}  // namespace
}  // namespace sfxpack::testing
