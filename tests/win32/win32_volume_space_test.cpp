// What the free-space check asks of the system: the free bytes of the
// folder itself (quotas are per folder's volume and user), the cluster size
// of the volume's root (a mounted volume below a drive has its own), and
// that cluster in bytes. Wine mounts no volume below a drive, so folder
// and root give the same answers there: the calls' arguments are shown
// through stand-ins, and the real calls answer once at the end.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "scratch_folder.h"
#include "system/win32_volume_space.h"

namespace sfx {
namespace {

using test::ScratchFolder;

// What the stand-ins were asked and what they answer.
struct Asked {
    std::wstring freeSpaceExOf, volumePathOf, freeSpaceOf;
    bool freeSpaceExFails = false, volumePathFails = false, freeSpaceFails = false;
} asked;

constexpr wchar_t kFolder[] = L"C:\\Daten\\Platte\\Temp\\__Horalith.App-Setup\\{run}\\";
constexpr wchar_t kMountedRoot[] = L"C:\\Daten\\Platte\\";

BOOL WINAPI freeSpaceEx(LPCWSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER, PULARGE_INTEGER) {
    asked.freeSpaceExOf = folder;
    freeToCaller->QuadPart = 0x123456789ull;
    return !asked.freeSpaceExFails;
}

BOOL WINAPI volumePathName(LPCWSTR folder, LPWSTR root, DWORD capacity) {
    asked.volumePathOf = folder;
    if (asked.volumePathFails || capacity <= wcslen(kMountedRoot)) return FALSE;
    wcscpy(root, kMountedRoot);
    return TRUE;
}

BOOL WINAPI freeSpace(LPCWSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                      LPDWORD clusters) {
    asked.freeSpaceOf = root;
    *sectorsPerCluster = 8;
    *bytesPerSector = 4096;  // an Advanced Format disk: 32 KiB clusters
    *freeClusters = 1;
    *clusters = 2;
    return !asked.freeSpaceFails;
}

std::u16string u16(const wchar_t* text) { return std::u16string(reinterpret_cast<const char16_t*>(text)); }

TEST(Win32VolumeSpace, AsksTheFolderForFreeBytesAndItsVolumeRootForTheCluster) {
    asked = {};
    Win32VolumeSpace volume({&freeSpaceEx, &volumePathName, &freeSpace});
    const auto space = volume.spaceFor(u16(kFolder));
    ASSERT_TRUE(space);
    EXPECT_EQ(space->freeBytes, 0x123456789ull);
    EXPECT_EQ(space->clusterBytes, 8u * 4096u);
    EXPECT_EQ(asked.freeSpaceExOf, kFolder);
    EXPECT_EQ(asked.volumePathOf, kFolder);
    EXPECT_EQ(asked.freeSpaceOf, kMountedRoot);
}

// A volume that does not say what it has left is no reason to refuse the
// run: the check gives no answer, and the unpacking goes on as it would
// without it.
TEST(Win32VolumeSpace, AnyCallThatFailsGivesNoAnswer) {
    for (const int failing : {0, 1, 2}) {
        SCOPED_TRACE(failing);
        asked = {};
        asked.freeSpaceExFails = failing == 0;
        asked.volumePathFails = failing == 1;
        asked.freeSpaceFails = failing == 2;
        EXPECT_FALSE(Win32VolumeSpace({&freeSpaceEx, &volumePathName, &freeSpace}).spaceFor(u16(kFolder)));
    }
}

TEST(Win32VolumeSpace, TheSystemAnswersForTheTemporaryFolder) {
    ScratchFolder scratch;
    const auto space = Win32VolumeSpace().spaceFor(scratch.path());
    ASSERT_TRUE(space);
    EXPECT_GT(space->freeBytes, 0u);
    // Whole sectors of at least 512 bytes.
    EXPECT_GE(space->clusterBytes, 512u);
    EXPECT_EQ(space->clusterBytes % 512, 0u);
}

}  // namespace
}  // namespace sfx
