// The packer's name rule against the installer's reader: a name the packer
// lets into a package must unpack, under that name, with the stub's own
// extraction code. Checked on a table of the names that matter and on
// names put together at random from the pieces Windows treats specially.
#include "tools/sfxpack/payload/entry_names.h"

#include <gtest/gtest.h>

#include <random>

#include "package/errors.h"
#include "package/memory_stream.h"
#include "package/posix/posix_file_system.h"
#include "package/text.h"
#include "package/zip_reader.h"
#include "package/zip_writer.h"
#include "zip_fixtures.h"

namespace sfxpack {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ScratchFolder;
using sfx::testing::WindowsForm;

// Writes a one-entry archive with the packer's writer and extracts it with
// the stub's reader into `folder`. Returns the reader's error, or "".
std::string extractWithTheStubsReader(const std::string& name, const fs::path& folder) {
    const fs::path zip = folder / "package.zip";
    {
        sfx::MemoryStream archive;
        sfx::ZipWriter writer(archive);
        if (name.back() == '/') {
            writer.addFolder(name, {});
        } else {
            sfx::MemoryStream data;
            data.writeExact("x", 1);
            data.seek(0, sfx::SeekOrigin::Begin);
            writer.addFile(name, {}, data, sfx::ZipMethod::Stored);
        }
        writer.finish();
        sfx::testing::WriteFileBytes(zip, std::string(archive.bytes().begin(), archive.bytes().end()));
    }
    sfx::PosixFileSystem fileSystem;
    sfx::ZipReader reader(fileSystem, {});
    try {
        reader.open(WindowsForm(zip));
        reader.extractEntry(0, WindowsForm(folder / "out", true));
    } catch (const sfx::Error& e) {
        return e.what();
    }
    const fs::path landed = folder / "out" / fs::path(sfx::utf8ToUtf16(name));
    return fs::exists(landed) ? "" : "nothing at " + landed.string();
}

struct NameCase {
    const char* name;
    bool packed;
};

TEST(EntryNameRule, RefusesWhatTheInstallerRefusesAndNothingItNeeds) {
    const NameCase cases[] = {
        {"Marvix.exe", true},
        {"sub/deep/f.txt", true},
        {"sub/", true},
        {"Größe/日本語.txt", true},
        {"console.txt", true},
        {"COM10", true},
        {"COMA.txt", true},
        {"CONIN", true},
        {"...txt", true},
        // The installer stops on each of these.
        {"COM0", false},
        {"LPT0.txt", false},
        {"CON .txt", false},
        {"CONIN$", false},
        {"conout$.log", false},
        {"dir/NUL .log", false},
        {"aux", false},
        {"../x", false},
        {"a/../b", false},
        {"a/.../b", false},
        {"/abs", false},
        {"c:x", false},
        {"ab:c", false},
        {"a<b", false},
        {"tab\there", false},
        // The packer's own: the installer would write another name, or
        // Windows would not take the path at all.
        {"a\\b", false},
        {"a//b", false},
        {"./a", false},
        {"dir./x", false},
        {"x ", false},
        {"", false},
        {"caf\xe9", false},
        {"a/ä", true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!CheckEntryName(c.name).has_value(), c.packed) << CheckEntryName(c.name).value_or("");
    }
    const std::string longest = std::string(255, 'n') + "/";
    EXPECT_FALSE(CheckEntryName(longest).has_value());
    EXPECT_TRUE(CheckEntryName(std::string(256, 'n')).has_value());
    EXPECT_TRUE(CheckEntryName(std::string(200, 'n') + "/" + std::string(56, 'm')).has_value());
    // Of two device names the message names the first, where Windows stops.
    EXPECT_NE(CheckEntryName("con/nul.txt").value_or("").find("its component \"con\" is the Windows device name CON"),
              std::string::npos)
        << CheckEntryName("con/nul.txt").value_or("");
}

TEST(EntryNameRule, WhateverThePackerAcceptsTheStubsReaderExtracts) {
    // Device stems, their digits and suffixes, the characters and
    // components Windows reads specially, and harmless filler.
    static const char* const kPieces[] = {
        "CON", "con", "PRN", "AUX", "NUL", "nul", "COM", "Lpt", "CONIN$", "CONOUT$", "IN", "OUT", "$",
        "0", "1", "9", ".", "..", " ", "/", "/", "\\", ":", "?", "*", "<", "|", "\"", "\t", "a", "b",
        "txt", "ä", "日", "c:",
    };
    std::mt19937 random(20261221);
    ScratchFolder scratch;
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i) name += kPieces[random() % std::size(kPieces)];
        if (CheckEntryName(name)) continue;
        ++accepted;
        const fs::path folder = scratch.path() / std::to_string(round);
        fs::create_directories(folder);
        EXPECT_EQ(extractWithTheStubsReader(name, folder), "") << "packed but not unpacked: \"" << name << "\"";
    }
    // The pieces are chosen so that many names pass; a rule that refused
    // nearly everything would prove nothing here.
    EXPECT_GT(accepted, 400);
}

}  // namespace
}  // namespace sfxpack
