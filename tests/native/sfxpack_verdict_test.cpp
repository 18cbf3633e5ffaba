// `inspect` against the installer's own extraction (`sfxpack extract`, the
// stub's package code behind the packer's command line): on every archive
// fixture, packed as `pack --zip` takes it and packed raw whatever it
// holds, and on packages whose header or stream is wrong, both must come
// to the same verdict for the same reason. `inspect --json` must say the
// same as the text, fact for fact, as Python's json module reads it.
#include <gtest/gtest.h>

#include "sfxpack_harness.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ReadFileBytes;
using sfx::testing::ScratchFolder;
using sfx::testing::WriteFileBytes;
using sfx::testing::ZipFixtureDir;

// The first box's text that extract quotes: what the installer stopped with.
std::string firstQuotedBox(const std::string& err) {
    const std::string lead = "sfxpack: the installer would show: \"";
    for (const std::string& line : Lines(err))
        if (line.starts_with(lead) && line.back() == '"')
            return line.substr(lead.size(), line.size() - lead.size() - 1);
    return "no box in: " + err;
}

class Verdicts : public ::testing::Test {
protected:
    ScratchFolder scratch;
    fs::path stub = StubFixture("stub-append.exe");

    // Inspects the installer, extracts it, and expects the same exit code;
    // when both fail, inspect names what the extraction stopped with.
    // Returns whether the installer unpacks.
    bool expectSameVerdict(const fs::path& installer) {
        const CommandResult inspected = Sfxpack("inspect " + Quote(installer));
        expectSameJson(installer, inspected);
        const fs::path target = scratch.path() / "target";
        fs::remove_all(target);
        const CommandResult extracted = Sfxpack("extract " + Quote(installer) + " " + Quote(target));
        EXPECT_EQ(inspected.exitCode, extracted.exitCode) << inspected.out << "\n--- extract:\n" << extracted.err;
        if (extracted.exitCode != 0 && inspected.exitCode != 0) {
            const std::string reason = firstQuotedBox(extracted.err);
            // A path longer than the file system takes: inspect reports it
            // from Windows' limit, which is far below this machine's.
            if (reason.find("kann nicht erstellt werden") == std::string::npos) {
                EXPECT_NE(inspected.out.find(reason), std::string::npos) << reason << "\n" << inspected.out;
            } else {
                EXPECT_NE(inspected.out.find("too long for a Windows path"), std::string::npos) << inspected.out;
            }
        }
        return extracted.exitCode == 0;
    }

    void expectSameJson(const fs::path& installer, const CommandResult& text) {
        const CommandResult json = Sfxpack("inspect --json " + Quote(installer));
        EXPECT_EQ(json.exitCode, text.exitCode) << json.out;
        WriteFileBytes(scratch.path() / "inspect.txt", text.out);
        WriteFileBytes(scratch.path() / "inspect.json", json.out);
        const CommandResult same =
            RunShell(Quote(fs::path(SFX_SOURCE_DIR) / "tests/fixtures/check-inspect-json") + " " +
                     Quote(scratch.path() / "inspect.txt") + " " + Quote(scratch.path() / "inspect.json"));
        EXPECT_EQ(same.exitCode, 0) << same.err;
    }

    fs::path packRaw(const std::string& options) {
        const fs::path out = scratch.path() / "raw.exe";
        const CommandResult r = Sfxpack("pack-raw --stub " + Quote(stub) + " " + options + " -o " + Quote(out));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return out;
    }

    fs::path packRawData(const std::string& data, const std::string& sizeOption) {
        WriteFileBytes(scratch.path() / "data.bin", data);
        return packRaw(sizeOption + " --data " + Quote(scratch.path() / "data.bin"));
    }
};

TEST_F(Verdicts, EveryFixtureAsPackedAndAsPackedRaw) {
    int packed = 0, unpacked = 0;
    for (const auto& item : fs::directory_iterator(ZipFixtureDir())) {
        const fs::path fixture = item.path();
        if (fixture.extension() != ".zip" && fixture.extension() != ".bin") continue;
        SCOPED_TRACE(fixture.filename().string());
        const fs::path installer = scratch.path() / "Setup.exe";
        if (Sfxpack("pack --quiet --stub " + Quote(stub) + " --zip " + Quote(fixture) + " -o " + Quote(installer))
                .exitCode == 0) {
            ++packed;
            EXPECT_TRUE(expectSameVerdict(installer)) << "packed, yet the installer fails";
        }
        const std::string archive = ReadFileBytes(fixture);
        if (archive.empty()) continue;  // zlib has no stream for nothing; "not zlib" below covers it
        if (expectSameVerdict(packRawData(ZlibStream(archive), "--size " + std::to_string(archive.size()))))
            ++unpacked;
    }
    // Both sides of the comparison must be reached.
    EXPECT_GE(packed, 5);
    EXPECT_GE(unpacked, 10);
    EXPECT_LT(unpacked, 30);
}

TEST_F(Verdicts, PackagesWithAWrongHeaderOrStream) {
    fs::path zip = scratch.path() / "small.zip";
    MakeTree(scratch.path() / "payload", {{"liesmich.txt", "Horalith.App\r\n"}});
    ASSERT_EQ(RunShell("cd " + Quote(scratch.path() / "payload") + " && zip -qr " + Quote(zip) + " .").exitCode, 0);
    const std::string archive = ReadFileBytes(zip);
    const std::string stream = ZlibStream(archive);
    const std::string size = std::to_string(archive.size());
    std::string badCheck = stream, badAdler = stream;
    badCheck[1] ^= 1;
    badAdler[badAdler.size() - 2] ^= 0x55;

    struct Case {
        const char* label;
        const std::string* data;  // nullptr: no SFXDATA
        std::string sizeOption;   // empty: no SFXREC
    };
    const Case cases[] = {
        {"no data", nullptr, "--size " + size},
        {"no header", &stream, ""},
        {"size zero", &stream, "--size 0"},
        {"size negative", &stream, "--size -2147483648"},
        {"size smaller", &stream, "--size " + std::to_string(archive.size() - 1)},
        {"size larger", &stream, "--size " + std::to_string(archive.size() + 1)},
        {"zlib header check", &badCheck, "--size " + size},
        {"Adler-32", &badAdler, "--size " + size},
        {"not zlib", &archive, "--size " + size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expectSameVerdict(c.data ? packRawData(*c.data, c.sizeOption) : packRaw(c.sizeOption));
    }
}

}  // namespace
}  // namespace sfxpack::testing
