// Every archive fixture through `sfxpack extract ARCHIVE.zip`: the stub's
// own reader behind the packer's command line, so that what the command
// reports cannot drift from what the reader does.
#include <gtest/gtest.h>

#include "sfxpack_harness.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ListTree;
using sfx::testing::ScratchFolder;
using sfx::testing::ZipFixture;

// One archive and what extracting it must give. `error` is a part of the expected message, not the
// whole of it.
struct FixtureCase {
    const char* file;
    const char* error;  // nullptr: unpacks and exits 0
};

// Since the texts are looked for inside the error output, an entry can leave out what varies: for
// deep-name.zip only the end of the message is given, without the path before it. When the
// reader's wording changes, the entries here have to change with it.
constexpr FixtureCase kCases[] = {
    {"infozip-folders.zip", nullptr},
    {"infozip-no-folders.zip", nullptr},
    {"infozip-stored.zip", nullptr},
    {"infozip-zip64.zip", nullptr},
    {"infozip-nonascii.zip", nullptr},
    {"7z-deflate.zip", nullptr},
    {"bsdtar.zip", nullptr},
    {"python-utf8.zip", nullptr},
    {"python-zip64.zip", nullptr},
    {"zip64-count-one.zip", nullptr},
    {"python-empty.zip", nullptr},
    {"unicode-path.zip", nullptr},
    {"case-duplicates.zip", nullptr},
    {"dates.zip", nullptr},
    {"attributes.zip", nullptr},
    {"7z-deflate64.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: Deflate64"},
    {"7z-bzip2.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: BZIP2"},
    {"7z-lzma.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: LZMA"},
    {"7z-ppmd.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: PPMd"},
    {"7z-aes.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: AES"},
    {"method-77.zip", "Unterstützung für Dekomprimierungsmethode nicht registriert: 77"},
    {"7z-zipcrypto.zip", "Falsches Passwort oder beschädigte Datei"},
    {"bad-central-signature.zip", "Ungültige Signatur des zentralen Zip-Headers"},
    {"bad-local-signature.zip", "Ungültige Signatur des lokalen Zip-Headers"},
    {"cd-offset-beyond.zip", "Fehler beim Lesen der Zip-Datei"},
    {"count-too-large.zip", "Fehler beim Lesen der Zip-Datei"},
    {"zip64-count-huge.zip", "Fehler beim Lesen der Zip-Datei"},
    {"zip64-count-at-bound.zip", "Ungültige Signatur des zentralen Zip-Headers"},
    {"zip64-count-past-bound.zip", "Fehler beim Lesen der Zip-Datei"},
    {"local-offset-beyond.zip", "Fehler beim Lesen der Zip-Datei"},
    {"crc-mismatch.zip", "Fehler beim Lesen der Zip-Datei"},
    {"damaged-deflate.zip", "data error"},
    {"truncated-deflate.zip", "Stream-Lesefehler"},
    {"escapes.zip", "Unzulässiger Pfad im Zip-Archiv (außerhalb des Zielordners)"},
    {"deep-name.zip", "kann nicht erstellt werden."},
    {"empty-file.zip", "Das im Setup-Paket enthaltene ZIP-Archiv ist ungültig."},
    // A stray end record passes the validity check and fails on opening.
    {"stray-end-record.bin", "Ungültige Signatur des zentralen Zip-Headers"},
    {"stray-end-record-beyond.bin", "Fehler beim Lesen der Zip-Datei"},
    {"signature-at-very-end.bin", "Das im Setup-Paket enthaltene ZIP-Archiv ist ungültig."},
};

TEST(ExtractFixtures, EachArchiveGivesTheReadersOutcome) {
    for (const FixtureCase& c : kCases) {
        SCOPED_TRACE(c.file);
        ScratchFolder scratch;
        const fs::path target = scratch.path() / "out";
        fs::create_directory(target);
        // A copy, so that a fault of extract's cannot touch the cached
        // fixtures every later test reads; named .zip, since the command
        // tells an archive from an installer by its extension.
        const fs::path archive = scratch.path() / "archive.zip";
        fs::copy_file(ZipFixture(c.file), archive);
        const CommandResult r = Sfxpack("extract " + Quote(archive) + " " + Quote(target));
        if (c.error == nullptr) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(fs::exists(archive)) << "the given archive is kept";
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        }
    }
}

// The archives other tools made from the same payload unpack to it exactly.
TEST(ExtractFixtures, ToolArchivesGiveThePayloadTree) {
    const auto payload = ListTree(sfx::testing::ZipFixtureDir() / "payload");
    for (const char* file : {"infozip-folders.zip", "7z-deflate.zip", "bsdtar.zip"}) {
        SCOPED_TRACE(file);
        ScratchFolder scratch;
        const fs::path archive = scratch.path() / "archive.zip";
        fs::copy_file(ZipFixture(file), archive);
        const fs::path target = scratch.path() / "out";
        ASSERT_EQ(Sfxpack("extract " + Quote(archive) + " " + Quote(target)).exitCode, 0);
        auto got = ListTree(target);
        EXPECT_EQ(got, payload);
    }
}

}  // namespace
}  // namespace sfxpack::testing
