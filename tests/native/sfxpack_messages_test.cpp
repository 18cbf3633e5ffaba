// What a build log shows when the packer stops: English, the user's own
// path (never a temporary file's), the system's reason and the way out.
// The installer's German texts appear only on lines that say they are
// what the installer would show. Run as a user that file modes bind, so
// that the permission cases mean what they say.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "sfxpack_harness.h"
#include "zip_fixtures.h"

namespace sfxpack::testing {
namespace {
namespace fs = std::filesystem;
using sfx::testing::ReadFileBytes;
using sfx::testing::ScratchFolder;
using sfx::testing::WriteFileBytes;

// Runs the packer through a table of failing commands and checks the exit code and wording of
// each. An entry's function changes a scratch folder that prepare() has filled and returns the
// arguments; the test then runs the packer inside that folder as an unprivileged user. Relative
// names in the arguments therefore come back unchanged in the messages. Beyond an entry's own key
// words, the test holds stderr to common rules: the prefix, a way out on error lines, no temporary
// names and no stray German.
struct Message {
    const char* label;
    // Prepares the scratch folder (the current folder of the run) and
    // returns the packer's arguments.
    std::function<std::string(const fs::path& scratch)> arguments;
    // In this table 1 stands for input or arguments refused, including files that cannot be opened
    // or read, 2 for a usage error, and 3 for output the system would not let the packer create or
    // write.
    int exitCode;
    // Each must occur literally in stderr or stdout; their order does not matter.
    std::vector<std::string> keyWords;
    // Put before the command: "NAME=value".
    const char* environment = "";
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const Message& m, std::ostream* out) { *out << m.label; }

// A payload "p" and, beside it, the stub "stub.exe" and an installer "Setup.exe".
void prepare(const fs::path& s) {
    // The unreadable_payload_file case takes the read permission from docs/a.txt, so the name must
    // stay in step with it.
    MakeTree(s / "p", {{"docs/a.txt", "a"}});
    fs::copy_file(StubFixture("stub-append.exe"), s / "stub.exe");
    // Packed before the case changes anything, so Setup.exe is a sound installer even where the
    // case then spoils the payload.
    const CommandResult r = Sfxpack("pack --quiet --stub " + Quote(s / "stub.exe") + " --dir " + Quote(s / "p") +
                                    " -o " + Quote(s / "Setup.exe"));
    // An ASSERT here would only leave this helper and let the test go on; an exception ends the
    // test as failed.
    if (r.exitCode != 0) throw std::runtime_error(r.err);
}

// Both names go into the shell command unquoted. That lets a case pass '' for an empty argument,
// but a name with blanks would fall apart into several.
std::string packFolder(const std::string& folder, const std::string& output = "out.exe") {
    return "pack --quiet --stub stub.exe --dir " + folder + " -o " + output;
}

// Adds a file whose name is the thing under test, then packs the folder. The name must be one the
// file system here accepts, such as "a:b", though Windows would not.
std::string payloadWith(const fs::path& s, const std::string& name) {
    std::ofstream(s / "p" / name) << "x";
    return packFolder("p");
}

// The functions run only when their test does, each on a fresh scratch folder, so cases cannot
// disturb one another. A new entry needs a label of its own.
const Message kMessages[] = {
    {"missing_stub", [](auto&) { return std::string("pack --quiet --stub gone.exe --dir p -o out.exe"); }, 1,
     {"cannot open the stub gone.exe: No such file or directory", "give --stub the compiled stub"}},
    {"stub_is_a_text", [](auto& s) {
         WriteFileBytes(s / "notes.exe", "text\n");
         return std::string("pack --quiet --stub notes.exe --dir p -o out.exe");
     }, 1, {"notes.exe: the stub is not a PE32 executable", "give --stub the compiled stub"}},
    {"output_empty", [](auto&) { return packFolder("p", "''"); }, 1,
     {"the output is empty", "give -o the installer's file name"}},
    {"payload_empty", [](auto&) { return packFolder("''"); }, 1, {"--dir names no folder", "give --dir the folder"}},
    // The name suggested must itself be accepted: beside the payload.
    {"output_is_the_payload", [](auto&) { return packFolder("p", "p"); }, 1,
     {"the output p is a folder", "such as Setup.exe"}},
    {"output_is_the_payload_spelt_with_a_slash", [](auto&) { return packFolder("p/", "p/"); }, 1,
     {"such as Setup.exe"}},
    {"name_with_a_newline", [](auto& s) { return payloadWith(s, "two\nlines.txt"); }, 1,
     {"refused name \"two\\nlines.txt\"", "U+000A"}},
    {"stub_is_a_folder", [](auto&) { return std::string("pack --quiet --stub p --dir p -o out.exe"); }, 1,
     {"the stub p is a folder; give --stub the compiled stub"}},
    {"unreadable_payload_file", [](auto& s) {
         // This mode binds only an ordinary user; root would read the file regardless and the pack
         // would succeed.
         fs::permissions(s / "p" / "docs" / "a.txt", fs::perms::none);
         return packFolder("p");
     }, 1, {"cannot read p/docs/a.txt: Permission denied", "make it readable"}},
    {"output_folder_not_writable", [](auto& s) {
         fs::create_directories(s / "locked");
         // Read and execute without write: the folder can be entered and listed, but no file can
         // be created in it.
         fs::permissions(s / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return packFolder("p", "locked/Setup.exe");
     }, 3, {"cannot create locked/Setup.exe: Permission denied", "a folder this user can write to"}},
    {"output_is_a_folder", [](auto& s) {
         fs::create_directories(s / "outdir");
         return packFolder("p", "outdir");
     }, 1, {"the output outdir is a folder", "give -o the installer's file name, such as outdir/Setup.exe"}},
    {"output_folder_missing", [](auto&) { return packFolder("p", "nowhere/Setup.exe"); }, 1,
     {"the output's folder nowhere does not exist; create it first"}},
    {"output_is_the_stub", [](auto&) { return packFolder("p", "./stub.exe"); }, 1,
     {"the output ./stub.exe is the stub stub.exe itself", "give -o another file"}},
    {"stub_is_an_installer", [](auto&) { return std::string("pack --quiet --stub Setup.exe --dir p -o out.exe"); }, 1,
     {"the stub Setup.exe already carries a package", "pack the stub as it was built"}},
    {"payload_missing", [](auto&) { return packFolder("gone"); }, 1,
     {"the payload folder gone does not exist", "give --dir the folder to pack"}},
    {"archive_missing", [](auto&) { return std::string("pack --quiet --stub stub.exe --zip gone.zip -o out.exe"); },
     1, {"cannot open the archive gone.zip: No such file or directory"}},
    {"name_with_a_drive", [](auto& s) { return payloadWith(s, "a:b"); }, 1,
     {"refused name \"a:b\"", "starts with the drive \"a:\"", "rename it"}},
    {"name_with_a_colon", [](auto& s) { return payloadWith(s, "ab:c"); }, 1, {"contains \":\""}},
    {"name_a_device", [](auto& s) { return payloadWith(s, "COM\u00B9.txt"); }, 1,
     {"the Windows device name COM\u00B9"}},
    {"link_outside", [](auto& s) {
         // The link is made in the payload itself; the packer must name both the link and where it
         // leads, and not pack the target's contents.
         fs::create_symlink("/etc/passwd", s / "p" / "passwd");
         return packFolder("p");
     }, 1, {"the link p/passwd leads to /etc/passwd, outside the payload folder"}},
    {"inspect_missing", [](auto&) { return std::string("inspect gone.exe"); }, 1,
     {"cannot open gone.exe: No such file or directory; check the path"}},
    {"extract_missing", [](auto&) { return std::string("extract gone.exe t"); }, 1,
     {"cannot open gone.exe: No such file or directory; check the path", "\"sfxpack pack\" wrote"}},
    {"link_to_a_folder_outside", [](auto& s) {
         fs::create_directory_symlink("/etc", s / "p" / "etc");
         return packFolder("p");
     }, 1, {"the link p/etc leads to the folder /etc, outside the payload folder; copy that folder into"}},
    {"zip_not_an_archive", [](auto& s) {
         // A hundred equal bytes hold no archive structure at all, so the file opens well and
         // fails only when judged as an archive.
         WriteFileBytes(s / "bad.zip", std::string(100, 'x'));
         return std::string("pack --quiet --stub stub.exe --zip bad.zip -o out.exe");
     }, 1, {"the archive bad.zip is not a valid package archive: ", "make the archive again"}},
    {"output_to_standard_output", [](auto&) { return packFolder("p", "-"); }, 2,
     {"-o - would write the installer to standard output", "give -o its file name"}},
    {"disk_full_while_packing", [](auto& s) {
         // The fixed seed gives the same bytes in each run. Noise hardly compresses, so the
         // installer stays near 300000 bytes, while a limit of 64 blocks allows 32768 or 65536
         // bytes, depending on whether the shell counts blocks of 512 or 1024.
         std::mt19937 random(7);
         std::string noise(300000, 0);
         for (char& c : noise) c = static_cast<char>(random());
         WriteFileBytes(s / "p" / "big.bin", noise);
         // The test puts the packer's path before this text, so --version merely completes that
         // first command, and the packer is started again once the limit is set. Ignoring XFSZ is
         // passed on to it: the write then fails with an error the packer can report, where the
         // signal would have killed it.
         return "--version >/dev/null; trap '' XFSZ; ulimit -f 64; " +
                Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " " + packFolder("p");
     }, 3, {"cannot write out.exe", "make room beside the output (packing needs about the installer's size"}},
    {"source_date_epoch_before_1980", [](auto&) { return packFolder("p"); }, 1,
     {"SOURCE_DATE_EPOCH 100 lies outside the times a package holds", "from 315532800 (1980-01-01) to 4354819199"},
     "SOURCE_DATE_EPOCH=100"},
    {"source_date_epoch_no_number", [](auto&) { return packFolder("p"); }, 1,
     {"SOURCE_DATE_EPOCH is \"tomorrow\", not a number of seconds"}, "SOURCE_DATE_EPOCH=tomorrow"},
    {"inspect_damaged_stream", [](auto& s) {
         // Gets the archive back out of the installer that prepare() packed; its exact size is
         // needed below.
         if (PeAndZipTool("inflate " + Quote(s / "Setup.exe") + " " + Quote(s / "a.zip")).exitCode != 0)
             throw std::runtime_error("no archive");
         const std::string archive = ReadFileBytes(s / "a.zip");
         // Bytes 0 and 1 are the zlib header and stay intact, so the failure comes from the
         // deflate data and not from an unknown format. In 0xFF the three low bits are set: a
         // final block of type 3, which is reserved.
         std::string stream = ZlibStream(archive);
         stream[2] = '\xFF';  // the first block's header: a block type deflate does not have
         WriteFileBytes(s / "damaged.bin", stream);
         // The size given is the true one, leaving the stream as the only fault. The second
         // command runs only if pack-raw succeeded, so the exit code 1 could also come from
         // pack-raw; the expected verdict text shows that inspect was reached.
         return "pack-raw --stub stub.exe --size " + std::to_string(archive.size()) +
                " --data damaged.bin -o Damaged.exe && " + Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") +
                " inspect --quiet Damaged.exe";
     }, 1, {"result: the installer would fail: the package stream does not inflate (data error)"}},
    {"inspect_a_folder", [](auto&) { return std::string("inspect p"); }, 1,
     {"p is a folder, not an installer", "the installer (.exe) that \"sfxpack pack\" wrote"}},
    {"inspect_a_text", [](auto& s) {
         WriteFileBytes(s / "notes.exe", "text\n");
         return std::string("inspect notes.exe");
     }, 1, {"notes.exe is no installer: the file is not a PE32 executable", "\"sfxpack pack\" wrote"}},
    {"inspect_cut_installer", [](auto& s) {
         // The first 20000 bytes keep the executable's headers, so the file passes as a PE32
         // executable, unlike notes.exe above, and is refused for its missing end.
         WriteFileBytes(s / "Cut.exe", ReadFileBytes(s / "Setup.exe").substr(0, 20000));
         return std::string("inspect Cut.exe");
     }, 1, {"Cut.exe is no installer: the file is cut short", "copy it again"}},
    {"extract_cut_installer", [](auto& s) {
         WriteFileBytes(s / "Cut.exe", ReadFileBytes(s / "Setup.exe").substr(0, 20000));
         return std::string("extract Cut.exe t");
     }, 1, {"Cut.exe is no installer: the file is cut short"}},
    {"extract_target_is_a_file", [](auto& s) {
         // A regular file takes the target's name, so extract can neither use it as a folder nor
         // create one there.
         WriteFileBytes(s / "t", "a file");
         return std::string("extract Setup.exe t");
     }, 1, {"the target t is a file, not a folder", "it creates one"}},
    {"extract_target_not_writable", [](auto& s) {
         // The target exists and is empty, so it is accepted, and the failure comes only with the
         // first file written into it. The next case differs in that the target itself has to be
         // created in the locked folder.
         fs::create_directories(s / "t");
         fs::permissions(s / "t", fs::perms::owner_read | fs::perms::owner_exec);
         return std::string("extract Setup.exe t");
     }, 3, {"cannot create t/Setup.zip: Permission denied", "a target folder this user can write to",
            "the installer would show: \"Datei \""}},
    {"extract_target_cannot_be_made", [](auto& s) {
         fs::create_directories(s / "t");
         fs::permissions(s / "t", fs::perms::owner_read | fs::perms::owner_exec);
         return std::string("extract Setup.exe t/sub");
     }, 3, {"cannot create the target folder t/sub: Permission denied"}},
    {"extract_a_stub", [](auto&) { return std::string("extract stub.exe t"); }, 1,
     {"stub.exe carries no package (no SFXDATA resource)", "sfxpack pack",
      "the installer would show: \"Fehler: Keine Ressourcendatei vorhanden.\""}},
};

class Messages : public ::testing::TestWithParam<Message> {};

TEST_P(Messages, NameThePathTheReasonAndTheWayOut) {
    // Without a user whom file modes bind, the permission cases would succeed and fail the test
    // for the wrong reason, so the whole suite is skipped.
    if (!Unprivileged().available) GTEST_SKIP() << Unprivileged().reason;
    ScratchFolder scratch;
    prepare(scratch.path());
    // The order matters: the case builds on the files from prepare(), and HandOver comes after
    // both so that it also covers what the case has added.
    const std::string arguments = GetParam().arguments(scratch.path());
    HandOver(scratch.path());
    // The shell changes folder first, so "p/docs/a.txt" is reported as such and not as an absolute
    // path. An assignment such as SOURCE_DATE_EPOCH=100 stands before the prefix and holds for
    // that one command; the empty default leaves just a blank.
    const CommandResult r = RunShell("cd " + Quote(scratch.path()) + " && " + GetParam().environment + " " +
                                     Unprivileged().prefix +
                                     Quote(fs::path(SFX_BINARY_DIR) / "tools/sfxpack/sfxpack") + " " + arguments);
    // Give every mode back, so that the scratch folder can go.
    for (const auto& item : fs::recursive_directory_iterator(scratch.path()))
        if (!item.is_symlink()) fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add);

    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
    // Inspect's verdict is its output, on stdout.
    for (const std::string& word : GetParam().keyWords)
        EXPECT_NE((r.err + r.out).find(word), std::string::npos) << "\"" << word << "\" not in:\n" << r.err << r.out;
    // The fragment marks the packer's temporary files; a user cannot do anything with such a name.
    EXPECT_EQ(r.err.find(".sfxpack-"), std::string::npos) << r.err;
    // The standard library's own exception text starts like this, so finding it means that an
    // exception reached the user without being put into the packer's words.
    EXPECT_EQ(r.err.find("filesystem error"), std::string::npos) << r.err;
    for (const std::string& line : Lines(r.err)) {
        EXPECT_TRUE(line.starts_with("sfxpack: ")) << line;
        // A way out on every line.
        if (line.starts_with("sfxpack: error: ")) {
            // The semicolon parts the reason from the remedy, as in "does not exist; create it
            // first". Only error lines need one; other lines just have to carry the "sfxpack: "
            // prefix.
            EXPECT_NE(line.find("; "), std::string::npos) << line;
        }
        // Skips only the search for German words; the prefix has already been checked for this
        // line.
        if (line.starts_with("sfxpack: the installer would show: \"")) continue;
        // Quoted as the installer's own, as the archive checks quote it.
        if (line.find("the installer stops with \"") != std::string::npos) continue;
        // A sample of words from the installer's texts, matched with their case. An English
        // message that quotes such a text needs one of the two exceptions above.
        for (const char* german : {"Datei", "kann nicht", "Fehler", "ZIP-Archiv", "Virenkiller"})
            EXPECT_EQ(line.find(german), std::string::npos) << line;
    }
}

// The label becomes the end of the test's name, so one case can be picked with a filter.
// GoogleTest accepts only letters, digits and underscores there and refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Cases, Messages, ::testing::ValuesIn(kMessages),
                         [](const auto& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace sfxpack::testing
