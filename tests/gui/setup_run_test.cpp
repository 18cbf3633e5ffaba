// Whole runs of a stub that carries a package: what the status line shows,
// where the package lands, and that the hand-off reaches the inner setup
// with the parameters forwarded.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "inner_setup_record.h"
#include "packed_run.h"
#include "stub_fixture.h"

namespace sfx::gui {
namespace {

// The status line of the whole run, in order, for the package of
// make-gui-package: folder entries show an empty name.
const std::vector<std::wstring> kStatusSequence = {
    kInitialStatus, L"marvix.exe", L"", L"liesmich.txt", L"", kFinalStatus};
constexpr int kEntries = 4;

// The run's status line as seen: the initial text first and the final one
// last, nothing that is not in the sequence or out of its order, and the
// entries' names, of which the watch may miss one (it polls).
testing::AssertionResult followsSequence(const std::vector<std::wstring>& seen) {
    auto describe = [&seen] {
        std::string text;
        for (const auto& s : seen) text += " \"" + narrow(s) + "\"";
        return text;
    };
    if (seen.empty() || seen.front() != kInitialStatus || seen.back() != kFinalStatus)
        return testing::AssertionFailure() << "does not run from the initial to the final status:" << describe();
    auto next = kStatusSequence.begin();
    for (const auto& s : seen) {
        next = std::find(next, kStatusSequence.end(), s);
        if (next == kStatusSequence.end())
            return testing::AssertionFailure() << "status \"" << narrow(s) << "\" out of order or unknown:" << describe();
        ++next;
    }
    const auto names = std::count_if(kStatusSequence.begin() + 1, kStatusSequence.end() - 1,
                                     [](const std::wstring& s) { return !s.empty(); });
    const auto namesSeen =
        std::count_if(seen.begin(), seen.end(), [](const std::wstring& s) {
            return !s.empty() && s != kInitialStatus && s != kFinalStatus;
        });
    if (namesSeen + 1 < names) return testing::AssertionFailure() << "entry names missing:" << describe();
    return testing::AssertionSuccess();
}

std::string readText(const std::wstring& path) {
    ui::Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    std::string text(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    text.resize(read);
    return text;
}

DWORD fileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return DWORD(-1);
    return data.nFileSizeLow;
}

// What the inner setup got after its own quoted path.
std::string forwardedParameters(const InnerSetupRecord& record) {
    const std::wstring marker = L"marvix.exe\"";
    const auto at = record.commandLine.find(marker);
    if (at == std::wstring::npos) return "<no command line>";
    const std::wstring rest = record.commandLine.substr(at + marker.size());
    const auto first = rest.find_first_not_of(L' ');
    return first == std::wstring::npos ? std::string() : narrow(rest.substr(first));
}

class SetupRun : public StubTest {
protected:
    void SetUp() override {
        StubTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        embedPackage();
    }

    void putSideArchive() {
        ui::Handle file(CreateFileW((stubFolder() + kSideArchive).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), "side", 4, &written, nullptr));
    }

    // Checks what every finished run leaves in its working folder.
    void expectPackageIn(const std::wstring& folder, const RunRecord& run) {
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_TRUE(run.boxes.empty()) << "a box came up: \"" << narrow(run.boxes.front().text) << "\"";
        EXPECT_TRUE(followsSequence(run.statuses));
        ASSERT_FALSE(run.statuses.empty());
        EXPECT_EQ(run.statuses.back(), kFinalStatus);
        // Full, in entries, while the final status shows.
        EXPECT_EQ(run.finalBar, (ui::BarState{0, kEntries, kEntries}));

        EXPECT_EQ(filesIn(folder + L"daten"), (std::set<std::wstring>{L"liesmich.txt", L"leer"}));
        EXPECT_EQ(readText(folder + L"daten\\liesmich.txt"), "Horalith.App\r\n");
        // The intermediate ZIP file is named after the executable and deleted.
        EXPECT_FALSE(filesIn(folder).count(L"sfxstub.zip"));
    }
};

TEST_F(SetupRun, PlainRunUnpacksIntoANewFolder) {
    putSideArchive();
    ui::Process p = start();
    ui::ProcessGuard guard(p);
    RunRecord run = watchRun(p);

    auto created = newWorkingFolders();
    ASSERT_EQ(created.size(), 1u) << "one GUID-named working folder per run";
    const std::wstring name = *created.begin();
    EXPECT_EQ(name.size(), 38u);
    const std::wstring folder = defaultWorkingRoot() + name + L"\\";
    expectPackageIn(folder, run);
    EXPECT_EQ(filesIn(folder).count(L"marvix.exe"), 1u);
    EXPECT_EQ(readText(folder + kSideArchive), "side");
}

// A folder with a blank, given in quotes and without a trailing backslash:
// the package lands right there, and the side archive stays where it is.
TEST_F(SetupRun, TargetFolderTakesThePackage) {
    putSideArchive();
    const std::wstring target = stubFolder() + L"Ziel Ordner";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    ui::Process p = start(L"\"" + target + L"\" /x");
    ui::ProcessGuard guard(p);
    RunRecord run = watchRun(p);

    EXPECT_TRUE(newWorkingFolders().empty());
    const std::wstring folder = target + L"\\";
    expectPackageIn(folder, run);
    EXPECT_FALSE(filesIn(folder).count(kSideArchive));
}

TEST_F(SetupRun, HandOffReachesTheInnerSetupWithTheParameters) {
    const std::wstring target = stubFolder() + L"Ziel Ordner";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    struct Case {
        std::wstring arguments;
        bool silentMarker;
        std::string forwarded;
        bool intoTarget;
    };
    const Case cases[] = {
        {L"", false, "", false},
        {L"/silent", true, "/silent", false},
        {L"/Silent", false, "/Silent", false},
        // "/?" is the help only in first place; later it is forwarded like the rest.
        {L"/x /?", false, "/x /?", false},
        // Forwarded in quotes again, since it holds a blank; no marker
        // though "/silent" follows.
        {L"\"" + target + L"\" /silent", false, "\"" + narrow(target) + "\" /silent", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(L"arguments: " + c.arguments));
        auto before = newWorkingFolders();
        ui::Process p = start(c.arguments);
        ui::ProcessGuard guard(p);
        RunRecord run = watchRun(p);

        std::wstring folder = target + L"\\";
        if (!c.intoTarget) {
            std::vector<std::wstring> created;
            for (const auto& name : newWorkingFolders())
                if (!before.count(name)) created.push_back(name);
            ASSERT_EQ(created.size(), 1u);
            folder = defaultWorkingRoot() + created.front() + L"\\";
        }
        expectPackageIn(folder, run);
        EXPECT_TRUE(filesIn(folder).count(L"zezuvovevov_setup.bat"));
        EXPECT_EQ(filesIn(folder).count(L"silent.inf"), c.silentMarker ? 1u : 0u);
        if (c.silentMarker) {
            EXPECT_EQ(fileSize(folder + L"silent.inf"), 0u);
        }
        const InnerSetupRecord inner = waitForInnerSetup(folder);
        ASSERT_TRUE(inner.present) << "the inner setup did not run";
        EXPECT_EQ(forwardedParameters(inner), c.forwarded);
        DeleteFileW((folder + L"marvix.record").c_str());
        DeleteFileW((folder + L"silent.inf").c_str());
    }
}

}  // namespace
}  // namespace sfx::gui
