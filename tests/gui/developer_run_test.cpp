// Whole runs on a developer workstation: the flag in the registry and the
// local archive in place of the package, with a stub that carries no
// package at all. Both are removed after each test, also when it fails.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "developer_machine_fixture.h"
#include "packed_run.h"
#include "stand_in.h"
#include "stub_fixture.h"

namespace sfx::gui {
namespace {

using ui::DeveloperFlag;
using ui::LocalArchive;
using ui::StandIn;

const std::wstring kNotice =
    L"Auf Kestrins Rechner wird statt der in der Ressource anhängenden ZIP-Datei die Datei C:\\_\\marvix.zip "
    L"verwendet.";
constexpr ui::BarState kInitialBar{0, 100, 0};

std::string fixture(const std::wstring& relative) { return readBytes(packagesFolder() + relative); }

class DeveloperRun : public PackedStubTest {
protected:
    void SetUp() override {
        PackedStubTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        flag = std::make_unique<DeveloperFlag>(REG_SZ, ui::registryText(L"1"));
    }
    void TearDown() override {
        flag.reset();
        LocalArchive::remove();
        PackedStubTest::TearDown();
    }

    // A product program that only a valid local archive ends.
    std::unique_ptr<StandIn> startProductProgram() {
        const std::wstring folder = stubFolder() + L"Programme\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        return std::make_unique<StandIn>(folder + L"Caddrel.exe");
    }

    // Answers the next box with OK; returns what it showed.
    ui::MessageBoxInfo answerBox(const ui::Process& p) {
        const ui::MessageBoxInfo box = ui::waitForMessageBox(p, kBoxTimeout);
        ui::dismissBox(p, box.window, IDOK, kBoxTimeout);
        return box;
    }

    std::unique_ptr<DeveloperFlag> flag;
};

// "/silent" included: the notice comes first, and nothing happens until it
// is confirmed.
TEST_F(DeveloperRun, NoticeThenTheLocalArchiveIsUnpackedAndKept) {
    const std::string archive = fixture(L"zip\\small.zip");
    LocalArchive local(archive);
    const auto program = startProductProgram();
    ui::Process p = start(L"/silent");
    ui::ProcessGuard guard(p);

    const ui::MessageBoxInfo notice = ui::waitForMessageBox(p, kFirstWindowTimeout);
    EXPECT_EQ(notice.title, L"sfxstub");
    EXPECT_EQ(notice.text, kNotice);
    EXPECT_EQ(notice.buttons, std::vector<std::wstring>{L"OK"});
    std::this_thread::sleep_for(1500ms);
    const std::wstring folder = onlyNewWorkingFolder();
    EXPECT_TRUE(filesIn(folder).empty());
    HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    EXPECT_EQ(ui::storedText(ui::child(main, kIdStatus)), kInitialStatus);
    EXPECT_TRUE(program->running());
    // The window's task-ending commands are over, so only the run's own
    // list can end an inner setup that starts now.
    ui::waitUntilNoneRuns(L"taskkill.exe", 20s);
    StandIn innerSetup(stubFolder() + L"Programme\\marvix.exe");

    const RunRecord run = watchRun(p);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u) << describe(run.boxes);
    // Nothing was inflated: the bar is as the window made it.
    EXPECT_EQ(run.barAtBox.front(), kInitialBar);
    EXPECT_TRUE(run.reachedFinalStatus());
    EXPECT_EQ(run.finalBar, (ui::BarState{0, 2, 2}));
    const auto tree = treeOf(folder);
    EXPECT_EQ(tree.count(L"Marvix.exe"), 1u);
    EXPECT_EQ(tree.count(L"liesmich.txt"), 1u);
    EXPECT_EQ(tree.count(L"sfxstub.zip"), 0u);
    EXPECT_EQ(readBytes(ui::kLocalArchive), archive);
    EXPECT_TRUE(program->endedByRequest(20s));
    EXPECT_TRUE(innerSetup.endedByRequest(20s));
}

TEST_F(DeveloperRun, MissingOrInvalidLocalArchiveEndsTheRunAfterItsMessage) {
    struct Case {
        const char* what;
        std::optional<std::string> archive;
        std::wstring message;
    };
    const Case cases[] = {
        {"missing", std::nullopt, missingArchiveText(ui::kLocalArchive)},
        {"invalid", std::string("no archive at all"), kInvalidArchiveText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<LocalArchive> local;
        if (c.archive) local = std::make_unique<LocalArchive>(*c.archive);
        const auto program = startProductProgram();
        ui::Process p = start();
        ui::ProcessGuard guard(p);
        const RunRecord run = watchRun(p);

        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_EQ(run.boxes.size(), 2u) << describe(run.boxes);
        EXPECT_EQ(run.boxes[0].text, kNotice);
        EXPECT_EQ(run.boxes[1].title, L"sfxstub");
        EXPECT_EQ(run.boxes[1].text, c.message);
        EXPECT_FALSE(run.reachedFinalStatus());
        ui::waitUntilNoneRuns(L"taskkill.exe", 20s);
        EXPECT_TRUE(program->running());
        if (c.archive) {
            EXPECT_EQ(readBytes(ui::kLocalArchive), *c.archive);
        }
    }
}

// Errors that leave the run: the window stays, idle, until it is closed.
TEST_F(DeveloperRun, ErrorsLeaveTheRunAndTheArchiveStays) {
    // Held open by another program, shared with nobody: not even the check
    // can read it.
    {
        const std::string archive = fixture(L"zip\\small.zip");
        LocalArchive local(archive);
        const auto program = startProductProgram();
        StandIn holder(stubFolder() + L"Halter.exe", ui::kLocalArchive);
        ASSERT_TRUE(holder.holdsItsFile(20s));
        ui::Process p = start();
        ui::ProcessGuard guard(p);

        EXPECT_EQ(answerBox(p).text, kNotice);
        const ui::MessageBoxInfo error = answerBox(p);
        EXPECT_EQ(error.title, L"sfxstub");
        EXPECT_EQ(error.text.rfind(L"Datei \"C:\\_\\marvix.zip\" kann nicht geöffnet werden. ", 0), 0u)
            << narrow(error.text);
        EXPECT_TRUE(p.running());
        EXPECT_TRUE(program->running());
        EXPECT_TRUE(filesIn(onlyNewWorkingFolder()).empty());
        EXPECT_EQ(endRun(p), 0u);
        holder.process().terminate();
        EXPECT_EQ(readBytes(ui::kLocalArchive), archive);
    }
    // An entry that would leave the working folder stops the extraction
    // after the entries before it.
    {
        const std::string archive = fixture(L"fixtures\\escapes.zip");
        LocalArchive local(archive);
        ui::Process p = start();
        ui::ProcessGuard guard(p);

        EXPECT_EQ(answerBox(p).text, kNotice);
        const ui::MessageBoxInfo error = answerBox(p);
        EXPECT_EQ(error.text.rfind(L"Unzulässiger Pfad im Zip-Archiv", 0), 0u) << narrow(error.text);
        EXPECT_TRUE(p.running());
        EXPECT_EQ(endRun(p), 0u);
        EXPECT_EQ(readBytes(ui::kLocalArchive), archive);
    }
}

// A ZIP64 end record claiming more entries than a 32-bit process can hold,
// no more than the file has room for: the reader would set aside room for
// them all. The user reads why in the system's German words, not the C++
// library's. The 3 GiB before the records are a hole in the file.
TEST_F(DeveloperRun, ArchiveClaimingMoreEntriesThanMemoryHoldsEndsInTheGermanText) {
    const std::uint64_t fileSize = 3ull << 30;
    const std::uint64_t claimed = 60'000'000;  // each central header takes 46 bytes: room for 70 million
    std::string tail;
    const auto put = [&tail](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) tail.push_back(static_cast<char>(value >> (8 * i)));
    };
    const std::uint64_t recordAt = fileSize - 56 - 20 - 22;
    put(0x06064B50, 4), put(44, 8), put(45, 2), put(45, 2), put(0, 4), put(0, 4);
    put(claimed, 8), put(claimed, 8), put(recordAt, 8), put(0, 8);  // directory size and offset
    put(0x07064B50, 4), put(0, 4), put(recordAt, 8), put(1, 4);
    put(0x06054B50, 4), put(0, 4), put(0xFFFF, 2), put(0xFFFF, 2), put(0xFFFFFFFF, 4), put(0xFFFFFFFF, 4), put(0, 2);
    ASSERT_EQ(tail.size(), 98u);
    LocalArchive local("");
    {
        ui::Handle file(CreateFileW(ui::kLocalArchive, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(recordAt);
        ASSERT_TRUE(SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN));
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr));
    }
    ui::Process p = start();
    ui::ProcessGuard guard(p);

    EXPECT_EQ(answerBox(p).text, kNotice);
    const ui::MessageBoxInfo error = answerBox(p);
    EXPECT_EQ(error.title, L"sfxstub");
    EXPECT_EQ(error.text, L"Zu wenig Arbeitsspeicher");
    EXPECT_TRUE(p.running());
    EXPECT_EQ(endRun(p), 0u);
}

// A number where the text belongs: the standard error box, and the run
// stops before the notice, even with a package to inflate.
TEST_F(DeveloperRun, FlagThatIsANumberStopsTheRunAtItsFirstStep) {
    flag.reset();
    const DWORD one = 1;
    const auto* bytes = reinterpret_cast<const BYTE*>(&one);
    flag = std::make_unique<DeveloperFlag>(REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof one));
    embedPackage();
    ui::Process p = start();
    ui::ProcessGuard guard(p);

    const ui::MessageBoxInfo error = answerBox(p);
    EXPECT_EQ(error.title, L"sfxstub");
    EXPECT_EQ(error.text, L"Ungültiger Datentyp für 'Kestrin'");
    EXPECT_TRUE(p.running());
    HWND main = ui::waitForWindow(p, mainWindow(), kBoxTimeout);
    EXPECT_EQ(ui::storedText(ui::child(main, kIdStatus)), kInitialStatus);
    EXPECT_TRUE(filesIn(onlyNewWorkingFolder()).empty());
    EXPECT_EQ(endRun(p), 0u);
}

}  // namespace
}  // namespace sfx::gui
