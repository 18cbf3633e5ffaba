// The product's running programs, stood in for by programs of ours under
// their image names: which of them a run ends, and that a stub bearing one
// of those names still finishes its own run.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "packed_run.h"
#include "stand_in.h"
#include "stub_fixture.h"

namespace sfx::gui {
namespace {

using ui::StandIn;

constexpr auto kEndTimeout = 20s;
const wchar_t* const kOtherNames[] = {L"BRENLOK.EXE", L"Caddrel.exe", L"Fennit.exe", L"Horalith.App.exe"};

class ProductProgramsRun : public PackedStubTest {
protected:
    // The five product programs, one of them in other letter case, and a
    // program whose name only begins like one of them; in a folder of
    // their own, so that the stub's folder stays as the run leaves it.
    void startPrograms() {
        const std::wstring folder = stubFolder() + L"Programme\\";
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        for (const wchar_t* name : kOtherNames) others.push_back(std::make_unique<StandIn>(folder + name));
        innerSetup = std::make_unique<StandIn>(folder + L"marvix.exe");
        namesake = std::make_unique<StandIn>(folder + L"Brenlok2.exe");
    }

    std::unique_ptr<StandIn> innerSetup;
    std::vector<std::unique_ptr<StandIn>> others;  // the four besides the inner setup
    std::unique_ptr<StandIn> namesake;
};

TEST_F(ProductProgramsRun, OnlyAValidArchiveEndsThem) {
    const std::wstring target = stubFolder() + L"Ziel";
    const std::wstring missingTarget = stubFolder() + L"fehlt";
    struct Case {
        const wchar_t* package;
        std::wstring arguments;
        bool valid;
    };
    const Case cases[] = {
        {L"small", L"", true},
        {L"small", L"\"" + missingTarget + L"\"", false},       // no ZIP file
        {L"size-smaller", L"\"" + target + L"\"", false},       // an invalid one
    };
    // Where a bare program name would be looked for first: the stub's
    // folder, which is also its current folder.
    const std::wstring planted = stubFolder() + L"taskkill.exe";
    ui::plantStandIn(planted);
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(std::wstring(c.package) + L" " + c.arguments));
        startPrograms();
        ui::Process p = startExe(usePackage(c.package), c.arguments);
        ui::ProcessGuard guard(p);
        const RunRecord run = watchRun(p);
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(run.reachedFinalStatus(), c.valid) << describe(run.boxes);
        // Whatever the stub started must be done before anything is judged.
        ui::waitUntilNoneRuns(L"taskkill.exe", kEndTimeout);

        for (const auto& program : others) {
            if (c.valid) {
                EXPECT_TRUE(program->endedByRequest(kEndTimeout));
            } else {
                EXPECT_TRUE(program->running());
            }
        }
        // Without a valid archive only the commands of the window's
        // creation end anything, and they end the inner setup alone.
        EXPECT_TRUE(innerSetup->process().waitForExit(kEndTimeout));
        EXPECT_TRUE(namesake->running());
        EXPECT_FALSE(ui::standInRan(planted));

        others.clear();
        innerSetup.reset();
        namesake.reset();
        removeTree(stubFolder() + L"Programme");
    }
}

// The programs are ended before their files are replaced: every one of
// them has ended by the time the first entry's name shows, and many
// entries leave a long way to go after it.
TEST_F(ProductProgramsRun, AllHaveEndedWhenTheFirstEntryShows) {
    const std::wstring target = stubFolder() + L"Ziel";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    startPrograms();
    std::vector<std::pair<std::string, const StandIn*>> programs{{"marvix.exe", innerSetup.get()}};
    for (std::size_t i = 0; i < others.size(); ++i) programs.emplace_back(narrow(kOtherNames[i]), others[i].get());
    ui::Process p = startExe(usePackage(L"many-entries"), L"\"" + target + L"\"");
    ui::ProcessGuard guard(p);
    bool firstEntrySeen = false;
    std::vector<std::string> stillRunning;
    const RunRecord run = watchRun(p, [&](HWND, const std::wstring& status) {
        if (firstEntrySeen || status != L"Marvix.exe") return;
        firstEntrySeen = true;
        for (const auto& [name, program] : programs)
            if (program->running()) stillRunning.push_back(name);
    });
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.reachedFinalStatus()) << describe(run.boxes);
    ASSERT_TRUE(firstEntrySeen) << "the watch missed the first entry's name";
    EXPECT_TRUE(stillRunning.empty()) << "still running: " << testing::PrintToString(stillRunning);
    EXPECT_TRUE(namesake->running());
    for (const auto& program : others) EXPECT_TRUE(program->endedByRequest(kEndTimeout));
}

// An archive that passes the check but whose central directory cannot be
// read: the reader's box comes before any program is ended, the archive
// stays, and the window idles until it is closed.
TEST_F(ProductProgramsRun, UnreadableDirectoryEndsNoProgram) {
    const std::wstring target = stubFolder() + L"Ziel";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    startPrograms();
    ui::Process p = startExe(usePackage(L"broken-directory"), L"\"" + target + L"\"");
    ui::ProcessGuard guard(p);
    HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    const ui::MessageBoxInfo box = ui::waitForMessageBox(p, kRunTimeout);
    EXPECT_EQ(box.title, L"sfxstub");
    EXPECT_EQ(box.text, L"Ungültige Signatur des zentralen Zip-Headers");
    ui::waitUntilNoneRuns(L"taskkill.exe", kEndTimeout);
    for (const auto& program : others) EXPECT_TRUE(program->running());
    EXPECT_EQ(filesIn(target), std::set<std::wstring>{L"sfxstub.zip"});
    ui::dismissBox(p, box.window, IDOK, kBoxTimeout);
    ui::closeWindow(main);
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
}

// The installer spares itself, whatever it is called.
TEST_F(ProductProgramsRun, StubNamedLikeAProductProgramFinishesItsRun) {
    startPrograms();
    ui::Process p = startExe(usePackage(L"small", L"Brenlok.exe"));
    ui::ProcessGuard guard(p);
    const RunRecord run = watchRun(p);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.reachedFinalStatus()) << describe(run.boxes);
    EXPECT_TRUE(run.boxes.empty()) << describe(run.boxes);
    // The other program of that name was ended all the same.
    EXPECT_TRUE(others.front()->endedByRequest(kEndTimeout));
}

}  // namespace
}  // namespace sfx::gui
