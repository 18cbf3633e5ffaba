// Runs that cannot unpack: the boxes the user is shown, in their order, and
// that the process still ends by itself with exit code 0.
#include <string>
#include <vector>

#include "packed_run.h"
#include "stub_fixture.h"

namespace sfx::gui {
namespace {

struct ExpectedBox {
    std::wstring title;
    std::wstring textStart;  // the rest may be the system's own error text
};

const std::wstring kVirusHint =
    L"Eventuell treibt hier ein übereifriger Virenkiller sein Unwesen (bitte deaktivieren), oder "
    L"die herunter geladene Installationsdatei ist defekt.";

void expectBoxes(const std::vector<ui::MessageBoxInfo>& seen, const std::vector<ExpectedBox>& expected) {
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(narrow(L"box " + std::to_wstring(i + 1) + L": " + seen[i].text));
        EXPECT_EQ(seen[i].title, expected[i].title);
        EXPECT_EQ(seen[i].text.substr(0, expected[i].textStart.size()), expected[i].textStart);
    }
}

using RunFailure = StubTest;

TEST_F(RunFailure, StubWithoutPackageWarnsAndEnds) {
    ui::Process p = start();
    ui::ProcessGuard guard(p);
    auto boxes = watchRun(p).boxes;

    expectBoxes(boxes, {{L"Warning", L"Fehler: Keine Ressourcendatei vorhanden."}});
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
    // The working folder is chosen before the package is looked for; nothing
    // is written into it.
    auto created = newWorkingFolders();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_TRUE(filesIn(defaultWorkingRoot() + *created.begin()).empty());
}

TEST_F(RunFailure, MissingTargetFolderShowsTheInflationErrorThenTheMissingArchive) {
    embedPackage();
    const std::wstring target = stubFolder() + L"fehlt";
    const std::wstring zip = target + L"\\sfxstub.zip";
    ui::Process p = start(L"\"" + target + L"\"");
    ui::ProcessGuard guard(p);
    auto boxes = watchRun(p).boxes;

    expectBoxes(boxes, {
                           {L"Error", L"Datei \"" + zip + L"\" kann nicht erstellt werden. "},
                           // Titled with the application title: the first letter
                           // of the file name stays as it is.
                           {L"sfxstub", L"Das im Setup-Paket normalerweise enthaltene ZIP-Archiv ist nicht "
                                        L"vorhanden.\nDie Datei " +
                                            zip + L" fehlt.\n" + kVirusHint},
                       });
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
    // A target folder is never created.
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(newWorkingFolders().empty());
}

}  // namespace
}  // namespace sfx::gui
