// Start-up as the user sees it: the help box, the refusal of a second run,
// and a window closed before the run begins.
#include "stub_fixture.h"

namespace sfx::gui {
namespace {

const std::wstring kHelpText =
    L"Aufrufparameter Horalith.App Installation\n"
    L"(bitte \"als Administrator\" starten)\n"
    L"\n"
    L"/?\n"
    L"ruft diese Meldung auf\n"
    L"\n"
    L"/silent\n"
    L"führt das Update ohne Benutzerinteraktion aus\n"
    L"Wenn die Datei \"silent.bat\" im Programmverzeichnis existiert, wird diese beim Ende der "
    L"Installation ausgeführt.";

const std::wstring kRefusal = L"Die Installationsroutine läuft bereits.";

using StartUp = StubTest;

// Shows the one box the start-up ends with, checks that no main window came
// with it, presses OK and returns the box as it was.
ui::MessageBoxInfo answerOnlyBox(const ui::Process& p) {
    ui::MessageBoxInfo box = ui::waitForMessageBox(p, kFirstWindowTimeout);
    EXPECT_TRUE(ui::topLevelWindows(p.id(), ui::WindowQuery{kMainClass, std::nullopt, false}).empty())
        << "a main window exists next to the box";
    ui::pressButton(box.window, L"OK");
    return box;
}

TEST_F(StartUp, HelpSwitchShowsTheNineLinesAndEndsWithoutWindowOrFiles) {
    ui::Process p = start(L"/?");
    ui::ProcessGuard guard(p);
    ui::MessageBoxInfo box = answerOnlyBox(p);

    EXPECT_EQ(box.title, L"Informationen");
    EXPECT_EQ(box.text, kHelpText);
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(box.defaultButton, IDOK);
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
    EXPECT_TRUE(newWorkingFolders().empty());
}

// A first run holds the mutex; the test process stands in for it. "/?" is
// refused too: the instance check comes before the help switch.
TEST_F(StartUp, SecondRunIsRefusedWhateverItsParameters) {
    MutexHolder firstRun;
    for (const wchar_t* arguments : {L"", L"/?", L"/silent"}) {
        SCOPED_TRACE(testing::Message() << "arguments: \"" << arguments << "\"");
        ui::Process p = start(arguments);
        ui::ProcessGuard guard(p);
        ui::MessageBoxInfo box = answerOnlyBox(p);

        EXPECT_EQ(box.title, L"Informationen");
        EXPECT_EQ(box.text, kRefusal);
        EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
        EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
    }
    EXPECT_TRUE(newWorkingFolders().empty());
}

// Once the first run has ended, the mutex is gone with it: the next start
// is not refused (and, with "/?", answers with the help).
TEST_F(StartUp, MutexDiesWithTheFirstRun) {
    { MutexHolder firstRun; }
    ui::Process p = start(L"/?");
    ui::ProcessGuard guard(p);
    EXPECT_EQ(answerOnlyBox(p).text, kHelpText);
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
}

// Started at the same moment, exactly one proceeds to its window; the
// other is refused.
TEST_F(StartUp, OfTwoSimultaneousStartsExactlyOneProceeds) {
    ui::Process first = start();
    ui::Process second = start();
    ui::ProcessGuard guardFirst(first);
    ui::ProcessGuard guardSecond(second);

    int refused = 0;
    int proceeded = 0;
    for (const ui::Process* p : {&first, &second}) {
        HWND shown = ui::waitForWindow(*p, ui::WindowQuery{}, kFirstWindowTimeout);
        if (ui::className(shown) == kMainClass) {
            ++proceeded;
            continue;
        }
        ui::MessageBoxInfo box = ui::waitForMessageBox(*p, kBoxTimeout);
        EXPECT_EQ(box.text, kRefusal);
        ui::pressButton(box.window, L"OK");
        EXPECT_EQ(p->exitCode(kExitTimeout), 0u);
        ++refused;
    }
    EXPECT_EQ(proceeded, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(endRun(first), 0u);
    EXPECT_EQ(endRun(second), 0u);
}

// Only "/?" exactly and in first place is the help: anything else goes on
// to the main window and the run.
TEST_F(StartUp, OnlyTheExactHelpSwitchInFirstPlaceIsTheHelp) {
    for (const wchar_t* arguments : {L"/silent /?", L"/x /?", L"/?x", L"/ ?", L"/H", L"/?/"}) {
        SCOPED_TRACE(narrow(std::wstring(L"arguments: ") + arguments));
        ui::Process p = start(arguments);
        ui::ProcessGuard guard(p);
        HWND shown = ui::waitForWindow(p, ui::WindowQuery{}, kFirstWindowTimeout);
        EXPECT_EQ(ui::className(shown), kMainClass) << "the box says: " << narrow(ui::childText(shown, 0xFFFF));
        EXPECT_EQ(endRun(p), 0u);
    }
}

// An object of another type under the mutex's name: creating the mutex
// yields no handle, and the start-up goes on as for a first instance.
TEST_F(StartUp, MutexNameTakenByAnotherKindOfObjectDoesNotStopTheRun) {
    struct Case {
        const char* what;
        HANDLE (*create)();
    };
    const Case cases[] = {
        {"event", [] { return CreateEventW(nullptr, TRUE, FALSE, kMutexName); }},
        {"semaphore", [] { return CreateSemaphoreW(nullptr, 1, 1, kMutexName); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Handle squatter(c.create());
        ASSERT_TRUE(squatter) << "error " << GetLastError();
        ASSERT_EQ(CreateMutexW(nullptr, FALSE, kMutexName), nullptr) << "the name is not taken";
        ui::Process p = start();
        ui::ProcessGuard guard(p);
        HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
        ui::waitForText(p, main, kRunCaption, 10s);
        EXPECT_EQ(endRun(p), 0u);
    }
}

TEST_F(StartUp, ClosingBeforeTheTimerEndsWithoutARun) {
    ui::Process p = start();
    ui::ProcessGuard guard(p);
    HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    // Still the window's own caption: the run has not begun.
    EXPECT_EQ(ui::windowText(main), kInitialCaption);
    ui::closeWindow(main);

    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
    EXPECT_TRUE(newWorkingFolders().empty());
    EXPECT_EQ(filesIn(stubFolder()), std::set<std::wstring>{L"sfxstub.exe"});
}

}  // namespace
}  // namespace sfx::gui
