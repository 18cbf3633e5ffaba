// Packed stubs whose package is faulty or has an unusual header, run to
// their end: which boxes come in which order, and what is left on disk.
#include "packed_run.h"

namespace sfx::gui {
namespace {

const std::wstring kEntryMissingPrefix = L"Datei \"";

struct ExpectedBox {
    std::wstring title;
    std::wstring text;
    bool textIsPrefix = false;  // the system's error text follows
};

testing::AssertionResult boxesMatch(const std::vector<ui::MessageBoxInfo>& seen,
                                    const std::vector<ExpectedBox>& expected) {
    bool same = seen.size() == expected.size();
    for (std::size_t i = 0; same && i < seen.size(); ++i) {
        const ExpectedBox& e = expected[i];
        same = seen[i].title == e.title && seen[i].buttons == std::vector<std::wstring>{L"OK"} &&
               (e.textIsPrefix ? seen[i].text.rfind(e.text, 0) == 0 && seen[i].text.size() > e.text.size()
                               : seen[i].text == e.text);
    }
    if (same) return testing::AssertionSuccess();
    std::string want;
    for (const auto& e : expected) want += "[" + narrow(e.title) + "] " + narrow(e.text) + (e.textIsPrefix ? "...\n" : "\n");
    return testing::AssertionFailure() << "boxes seen:\n" << describe(seen) << "expected:\n" << want;
}

class PackageInflationRun : public PackedStubTest {};

// Every fault ends the process, with exit code 0, after its boxes; none
// unpacks anything.
TEST_F(PackageInflationRun, FaultsShowTheirBoxesInOrderThenEnd) {
    const std::wstring target = stubFolder() + L"Ziel";
    const std::wstring quotedTarget = L"\"" + target + L"\"";
    const std::wstring zip = target + L"\\sfxstub.zip";
    const std::wstring missingTarget = stubFolder() + L"fehlt";
    const std::wstring missingZip = missingTarget + L"\\Horalith.App-Setup.zip";
    const std::wstring polishZip = missingTarget + L"\\ŁÓDŹ-SETUP.zip";
    struct Case {
        const wchar_t* package;
        std::wstring exeName;
        std::wstring arguments;
        std::vector<ExpectedBox> boxes;
        // What the target folder holds afterwards; unset: the run used a
        // default working folder, which must exist and be empty.
        std::optional<std::set<std::wstring>> left;
    };
    const Case cases[] = {
        // The default working folder is made before the package is looked
        // at, whatever switch comes first.
        {L"no-data", L"sfxstub.exe", L"/silent", {{L"Warning", L"Fehler: Keine Ressourcendatei vorhanden."}}, {}},
        {L"no-header", L"sfxstub.exe", L"/andere", {{L"Warning", L"Fehler: Keine Headerdaten vorhanden."}}, {}},
        // Nothing inflates, so the ZIP file is left empty.
        {L"damaged-data", L"sfxstub.exe", quotedTarget,
         {{L"Error", L"data error"}, {L"sfxstub", kInvalidArchiveText}}, {{L"sfxstub.zip"}}},
        {L"size-smaller", L"sfxstub.exe", quotedTarget, {{L"sfxstub", kInvalidArchiveText}}, {{L"sfxstub.zip"}}},
        {L"size-larger", L"sfxstub.exe", quotedTarget,
         {{L"Error", L"Stream-Lesefehler"}, {L"sfxstub", kInvalidArchiveText}}, {{L"sfxstub.zip"}}},
        // A target folder that does not exist is not made; the title and
        // the ZIP file's name come from the executable's name.
        {L"small", L"Horalith.App-Setup.exe", L"\"" + missingTarget + L"\"",
         {{L"Error", kEntryMissingPrefix + missingZip + L"\" kann nicht erstellt werden. ", true},
          {L"Horalith", missingArchiveText(missingZip)}},
         {}},
        // Lowered as Windows lowers, beyond Latin-1 too.
        {L"small", L"ŁÓDŹ-SETUP.exe", L"\"" + missingTarget + L"\"",
         {{L"Error", kEntryMissingPrefix + polishZip + L"\" kann nicht erstellt werden. ", true},
          {L"Łódź-setup", missingArchiveText(polishZip)}},
         {}},
    };
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.package + (L" as " + c.exeName)));
        removeTree(target);
        ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
        const auto before = newWorkingFolders();
        const std::wstring exe = usePackage(c.package, c.exeName);
        ui::Process p = startExe(exe, c.arguments);
        ui::ProcessGuard guard(p);
        const RunRecord run = watchRun(p);

        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_TRUE(boxesMatch(run.boxes, c.boxes));
        EXPECT_FALSE(run.reachedFinalStatus());
        std::set<std::wstring> created;
        for (const auto& name : newWorkingFolders())
            if (!before.count(name)) created.insert(name);
        if (c.arguments.empty() || c.arguments.front() == L'/') {
            ASSERT_EQ(created.size(), 1u);
            EXPECT_TRUE(filesIn(defaultWorkingRoot() + *created.begin()).empty());
        } else {
            EXPECT_TRUE(created.empty());
            if (c.left) {
                EXPECT_EQ(filesIn(target), *c.left);
            }
        }
        if (c.package == std::wstring(L"small")) {
            EXPECT_EQ(GetFileAttributesW(missingTarget.c_str()), INVALID_FILE_ATTRIBUTES);
        }
        if (c.package == std::wstring(L"damaged-data")) {
            EXPECT_EQ(readBytes(zip), "");
        }
    }
}

// Headers that do not give the exact length still yield the whole archive
// where the stream allows it, and whatever the header's Name holds, even
// nothing, the run is the same; it goes on to its end.
TEST_F(PackageInflationRun, WholeArchiveDespiteTheHeader) {
    struct Case {
        const wchar_t* package;
        std::vector<ExpectedBox> boxes;
    };
    const Case cases[] = {
        {L"size-zero", {}},
        {L"size-negative", {}},
        {L"name-empty", {}},
        {L"name-unusual", {}},
        // Size one MiB too large over an archive of exactly one MiB: the
        // read error comes after the last whole chunk was written.
        {L"exact-mib-larger", {{L"Error", L"Stream-Lesefehler"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.package));
        const std::wstring target = stubFolder() + c.package;
        ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
        ui::Process p = startExe(usePackage(c.package), L"\"" + target + L"\"");
        ui::ProcessGuard guard(p);
        const RunRecord run = watchRun(p);

        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_TRUE(boxesMatch(run.boxes, c.boxes));
        EXPECT_TRUE(run.reachedFinalStatus());
        const auto tree = unpackedTreeOf(target);
        EXPECT_FALSE(tree.count(L"sfxstub.zip"));
        ASSERT_TRUE(tree.count(L"Marvix.exe"));
        EXPECT_EQ(tree.at(L"Marvix.exe").rfind("MZinner setup\r\n", 0), 0u);
        if (c.package == std::wstring(L"exact-mib-larger")) {
            EXPECT_EQ(tree.size(), 2u);
            ASSERT_TRUE(tree.count(L"fuellung.bin"));
            const std::string& filler = tree.at(L"fuellung.bin");
            EXPECT_GT(filler.size(), 1040000u);
            EXPECT_EQ(filler.find_first_not_of('\0'), std::string::npos);
        } else {
            EXPECT_EQ(tree, (std::map<std::wstring, std::string>{{L"Marvix.exe", tree.at(L"Marvix.exe")},
                                                                 {L"liesmich.txt", "Horalith.App\r\n"}}));
        }
    }
}

// The bar when the inflation ends: full, or short of it by no more than the
// last 64 KiB piece of the package inflates to, since the event comes
// before each piece. These packages are stored, so a piece inflates to at
// most 64 KiB. A damaged checksum that comes alone in a last piece is still
// found: "data error" after the whole archive was written, which then unpacks.
TEST_F(PackageInflationRun, BarEndsTheInflationFullOrWithinOnePieceOfFull) {
    struct Case {
        const wchar_t* package;
        std::vector<ExpectedBox> boxes;
        bool unpacks;
    };
    const Case cases[] = {
        {L"checksum-alone-damaged", {{L"Error", L"data error"}}, true},
        {L"alone-size-smaller", {{L"sfxstub", kInvalidArchiveText}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.package));
        const std::wstring target = stubFolder() + c.package;
        ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
        ui::Process p = startExe(usePackage(c.package), L"\"" + target + L"\"");
        ui::ProcessGuard guard(p);
        const RunRecord run = watchRun(p);

        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_TRUE(boxesMatch(run.boxes, c.boxes));
        ASSERT_TRUE(run.barAtBox.front()) << "the bar did not answer";
        const ui::BarState bar = *run.barAtBox.front();
        EXPECT_EQ(bar.minimum, 0);
        EXPECT_GT(bar.maximum, 2 * 65536 - 1024);  // the header's Size
        EXPECT_LE(bar.position, bar.maximum);
        EXPECT_GE(bar.position, bar.maximum - 65536);
        EXPECT_EQ(run.reachedFinalStatus(), c.unpacks);
        const auto tree = treeOf(target);
        if (c.unpacks) {
            // The checksum's piece was read after all Size bytes: the bar is full.
            EXPECT_EQ(bar.position, bar.maximum);
            EXPECT_FALSE(tree.count(L"sfxstub.zip"));
            ASSERT_TRUE(tree.count(L"Marvix.exe"));
            ASSERT_TRUE(tree.count(L"rauschen.bin"));
            EXPECT_GT(tree.at(L"rauschen.bin").size(), 2u * 65536 - 1024);
        } else {
            ASSERT_TRUE(tree.count(L"sfxstub.zip"));
            EXPECT_EQ(tree.at(L"sfxstub.zip").size(), static_cast<std::size_t>(bar.maximum));
        }
    }
}

// The disk fills while the package is inflated: the write error with the
// system's reason, then the archive check judges what is left, the ZIP file
// cut back to the whole chunks written, of which none fit here.
TEST_F(PackageInflationRun, FullDiskShowsTheWriteErrorThenTheArchiveCheck) {
    std::string why;
    const std::wstring target = folderOnTheSmallDrive(why);
    if (target.empty()) GTEST_SKIP() << why;
    ui::Process p = startExe(usePackage(L"many-blocks"), L"\"" + target + L"\"");
    ui::ProcessGuard guard(p);
    const RunRecord run = watchRun(p);

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(boxesMatch(run.boxes, {{L"Error", L"Stream-Schreibfehler: " + systemErrorText(ERROR_DISK_FULL)},
                                       {L"sfxstub", kInvalidArchiveText}}));
    EXPECT_FALSE(run.reachedFinalStatus());
    EXPECT_EQ(treeOf(target), (std::map<std::wstring, std::string>{{L"sfxstub.zip", ""}}));
}

// A package whose stream the packer wrote in a dozen blocks on seven
// threads unpacks to exactly its folder, and the bar stands full at the end.
TEST_F(PackageInflationRun, PackageOfManyCompressionBlocksUnpacksExactly) {
    const auto payload = treeOf(packagesFolder() + L"many-blocks");
    ASSERT_TRUE(payload.count(L"daten\\gemischt.bin")) << "no payload folder";
    ASSERT_GE(payload.at(L"daten\\gemischt.bin").size(), 3u << 20);
    const std::wstring target = stubFolder() + L"Ziel";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    ui::Process p = startExe(usePackage(L"many-blocks"), L"\"" + target + L"\"");
    ui::ProcessGuard guard(p);
    const RunRecord run = watchRun(p);

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty()) << describe(run.boxes);
    EXPECT_TRUE(run.reachedFinalStatus());
    // Entries: Marvix.exe, daten/, its two files, liesmich.txt.
    EXPECT_EQ(run.finalBar, (ui::BarState{0, 5, 5}));
    EXPECT_TRUE(unpackedTreeOf(target) == payload);
}

}  // namespace
}  // namespace sfx::gui
