// Packed stubs run to their end and judged by what lands in the working
// folder: names, times and attributes of the files, the standard error box
// when an entry cannot be written, an empty archive, and a close request
// that arrives while entries are being unpacked.
#include <optional>
#include <thread>

#include "packed_run.h"

namespace sfx::gui {
namespace {

struct Attributes {
    DWORD attributes = 0;
    FILETIME created{};
    FILETIME written{};
};

Attributes attributesOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        throw ui::UiError("no file " + narrow(path));
    return {data.dwFileAttributes, data.ftCreationTime, data.ftLastWriteTime};
}

// A DOS time stamp of the archive is local time; the file system keeps UTC,
// converted with the offset from UTC that held at that date.
FILETIME fromLocal(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME local{year, month, 0, day, hour, minute, second, 0};
    SYSTEMTIME utcBroken{};
    FILETIME utc{};
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utcBroken) || !SystemTimeToFileTime(&utcBroken, &utc))
        throw ui::UiError("no such time");
    return utc;
}

bool operator==(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

class ArchiveExtractionRun : public PackedStubTest {
protected:
    std::wstring makeFolder(const std::wstring& name) {
        const std::wstring folder = stubFolder() + name;
        if (!CreateDirectoryW(folder.c_str(), nullptr)) throw ui::UiError("cannot make " + narrow(folder));
        return folder + L"\\";
    }
};

// A relative target folder is taken from the stub's current folder, not
// from its own; an older ZIP file of the package's name there is replaced
// (left as it was, its junk would make the archive invalid); the side
// archive stays behind.
TEST_F(ArchiveExtractionRun, RelativeTargetFolderGetsTheFilesWithTheirNamesTimesAndAttributes) {
    writeBytes(stubFolder() + kSideArchive, "side");
    const std::wstring current = makeFolder(L"Aufruf");
    const std::wstring target = makeFolder(L"Aufruf\\Ziel");
    writeBytes(target + L"sfxstub.zip", std::string(200000, 'x'));

    ui::Process p = startExe(usePackage(L"file-attributes"), L"Ziel", current);
    ui::ProcessGuard guard(p);
    const RunRecord run = watchRun(p);

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty()) << describe(run.boxes);
    EXPECT_TRUE(run.reachedFinalStatus());
    EXPECT_TRUE(newWorkingFolders().empty());
    EXPECT_EQ(filesIn(stubFolder()), (std::set<std::wstring>{L"sfxstub.exe", kSideArchive, L"Aufruf"}));
    const auto tree = treeOf(target);
    std::set<std::wstring> names;
    for (const auto& [name, bytes] : tree) names.insert(name);
    EXPECT_EQ(names, (std::set<std::wstring>{L"Marvix.exe", L"nur-lesen.txt", L"versteckt.txt", L"system.txt",
                                             L"Grüße – Ωmega.txt", L"ohne\\", L"ohne\\ordner\\",
                                             L"ohne\\ordner\\datei.txt", L"zezuvovevov_setup.bat"}));
    if (tree.count(L"Grüße – Ωmega.txt")) {
        EXPECT_EQ(tree.at(L"Grüße – Ωmega.txt"), "Grüße\r\n");
    }

    struct Expected {
        const wchar_t* name;
        DWORD attributes;
        FILETIME time;
    };
    const Expected expected[] = {
        {L"Marvix.exe", FILE_ATTRIBUTE_ARCHIVE, fromLocal(2026, 12, 21, 9, 0, 0)},
        {L"nur-lesen.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, fromLocal(2024, 7, 15, 13, 45, 30)},
        {L"versteckt.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, fromLocal(1999, 12, 31, 23, 59, 58)},
        {L"system.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE, fromLocal(2026, 12, 21, 9, 0, 0)},
        {L"Grüße – Ωmega.txt", FILE_ATTRIBUTE_ARCHIVE, fromLocal(2026, 12, 21, 9, 0, 0)},
        {L"ohne\\ordner\\datei.txt", FILE_ATTRIBUTE_ARCHIVE, fromLocal(2025, 3, 14, 15, 9, 26)},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(narrow(e.name));
        const Attributes a = attributesOf(target + e.name);
        EXPECT_EQ(a.attributes, e.attributes);
        EXPECT_TRUE(a.written == e.time);
        EXPECT_TRUE(a.created == e.time);
    }
}

// An entry that cannot be written leaves the run: the standard error box,
// titled with the application title, after the ZIP file is gone. The
// window then stays, idle and answering, until it is closed.
TEST_F(ArchiveExtractionRun, UnwritableEntryEndsInTheStandardErrorBoxThenTheWindowIdles) {
    const std::wstring target = makeFolder(L"Ziel");
    const std::wstring blocked = target + L"liesmich.txt";
    writeBytes(blocked, "keep");
    ASSERT_TRUE(SetFileAttributesW(blocked.c_str(), FILE_ATTRIBUTE_READONLY));

    ui::Process p = startExe(usePackage(L"small"), L"\"" + target + L"\"");
    ui::ProcessGuard guard(p);
    HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    const ui::MessageBoxInfo box = ui::waitForMessageBox(p, kRunTimeout);
    EXPECT_EQ(box.title, L"sfxstub");
    const std::wstring prefix = L"Datei \"" + blocked + L"\" kann nicht erstellt werden. ";
    EXPECT_EQ(box.text.substr(0, prefix.size()), prefix) << narrow(box.text);
    EXPECT_GT(box.text.size(), prefix.size()) << "the system's reason is missing";
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(filesIn(target), (std::set<std::wstring>{L"Marvix.exe", L"liesmich.txt"}));
    ui::dismissBox(p, box.window, IDOK, kBoxTimeout);

    // Longer than the final pause would be: the run is over, not pausing.
    EXPECT_FALSE(p.waitForExit(2500ms).has_value()) << "the process ended after the error box";
    EXPECT_FALSE(ui::findMessageBox(p.id()).has_value());
    EXPECT_EQ(ui::windowText(main), kRunCaption);
    EXPECT_EQ(ui::childText(main, kIdStatus), L"liesmich.txt");
    EXPECT_EQ(ui::progressBar(ui::child(main, kIdBar)), (ui::BarState{0, 2, 2}));
    EXPECT_EQ(readBytes(blocked), "keep");

    ui::closeWindow(main);
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
}

// The entries would fill the disk: known from the central directory, the
// standard error box with the write error and the system's reason comes
// before any entry is unpacked, after the ZIP file is gone; then the
// window idles until it is closed.
TEST_F(ArchiveExtractionRun, FullDiskEndsInTheStandardErrorBoxThenTheWindowIdles) {
    std::string why;
    const std::wstring target = folderOnTheSmallDrive(why);
    if (target.empty()) GTEST_SKIP() << why;
    ui::Process p = startExe(usePackage(L"zeros"), L"\"" + target + L"\"");
    ui::ProcessGuard guard(p);
    HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    const ui::MessageBoxInfo box = ui::waitForMessageBox(p, kRunTimeout);
    EXPECT_EQ(box.title, L"sfxstub");
    EXPECT_EQ(box.text, L"Stream-Schreibfehler: " + systemErrorText(ERROR_DISK_FULL));
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_TRUE(filesIn(target).empty());
    ui::dismissBox(p, box.window, IDOK, kBoxTimeout);

    // Longer than the final pause would be: the run is over, not pausing.
    EXPECT_FALSE(p.waitForExit(2500ms).has_value()) << "the process ended after the error box";
    EXPECT_FALSE(ui::findMessageBox(p.id()).has_value());
    EXPECT_EQ(ui::childText(main, kIdStatus), kInitialStatus) << "an entry was started";

    ui::closeWindow(main);
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
}

// Closing the window while entries are unpacked is only taken note of: the
// window stays, and the run unpacks everything and reaches its end.
TEST_F(ArchiveExtractionRun, CloseRequestDuringTheExtractionDoesNotCutTheRunShort) {
    const std::wstring target = makeFolder(L"Ziel");
    bool closeSent = false;
    bool visibleAfterClose = true;
    std::vector<int> fileNumbers;
    ui::Process p = startExe(usePackage(L"many-entries"), L"\"" + target + L"\"");
    ui::ProcessGuard guard(p);
    const RunRecord run = watchRun(p, [&](HWND main, const std::wstring& status) {
        if (status.rfind(L"datei", 0) != 0) return;
        fileNumbers.push_back(std::stoi(status.substr(5, 3)));
        if (!closeSent) {
            ui::closeWindow(main);
            closeSent = true;
        } else if (!IsWindowVisible(main)) {
            visibleAfterClose = false;
        }
    });

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty()) << describe(run.boxes);
    EXPECT_TRUE(closeSent);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(run.reachedFinalStatus());
    EXPECT_EQ(run.finalBar, (ui::BarState{0, 154, 154}));
    // The status line follows the archive's order.
    EXPECT_TRUE(std::is_sorted(fileNumbers.begin(), fileNumbers.end()));
    EXPECT_GT(fileNumbers.size(), 5u) << "the watch saw too few entry names to show their order";

    const auto tree = unpackedTreeOf(target);
    EXPECT_EQ(tree.size(), 1u + 3u + 150u);
    EXPECT_TRUE(tree.count(L"Marvix.exe"));
    for (int i = 0; i < 150; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"teil%d\\datei%03d.txt", i / 50, i);
        ASSERT_TRUE(tree.count(name)) << narrow(name);
        EXPECT_EQ(tree.at(name), std::to_string(i) + "\r\n");
    }
}

// Nothing to unpack, so the final pause is nearly all that is left of the
// run: the process ends at least the pause's two seconds (less what the
// watch may have been late to see the text) after the final status shows.
TEST_F(ArchiveExtractionRun, EmptyArchiveEndsWithAnEmptyBarAndTheFinalStatus) {
    const std::wstring target = makeFolder(L"Ziel");
    ui::Process p = startExe(usePackage(L"empty"), L"\"" + target + L"\"");
    ui::ProcessGuard guard(p);
    std::optional<ULONGLONG> finalStatusSeen;
    const RunRecord run = watchRun(p, [&](HWND, const std::wstring& status) {
        if (status != kFinalStatus) return;
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        finalStatusSeen = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    });

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty()) << describe(run.boxes);
    EXPECT_TRUE(run.reachedFinalStatus());
    EXPECT_EQ(run.finalBar, (ui::BarState{0, 0, 0}));
    FILETIME created{}, exited{}, kernel{}, user{};
    ASSERT_TRUE(GetProcessTimes(p.handle(), &created, &exited, &kernel, &user));
    const ULONGLONG end = (static_cast<ULONGLONG>(exited.dwHighDateTime) << 32) | exited.dwLowDateTime;
    ASSERT_TRUE(finalStatusSeen.has_value());
    EXPECT_GE(static_cast<long long>(end - *finalStatusSeen), 19'000'000LL)
        << "the process ended " << static_cast<long long>(end - *finalStatusSeen) / 10000
        << " ms after the final status showed";
    EXPECT_EQ(filesIn(target), (std::set<std::wstring>{L"zezuvovevov_setup.bat"}))
        << "the ZIP file is deleted; only the hand-off's script is there";
}

}  // namespace
}  // namespace sfx::gui
