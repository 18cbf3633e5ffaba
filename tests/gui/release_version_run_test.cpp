// A release's versions stamped by the packer into the stub as built: the
// caption of the run shows the new file version, and the file's version
// information (as the shell's properties read it) carries both.
#include <vector>

#include "packed_run.h"
#include "stub_fixture.h"

namespace sfx::gui {
namespace {

using ReleaseVersionRun = PackedStubTest;

std::wstring versionString(const std::wstring& exe, const wchar_t* name) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    if (size == 0) return L"(no version information)";
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(exe.c_str(), 0, size, block.data())) return L"(unreadable)";
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040704E4\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) return L"(missing)";
    return static_cast<const wchar_t*>(value);
}

TEST_F(ReleaseVersionRun, CaptionAndVersionInformationShowTheStampedRelease) {
    const std::wstring exe = usePackage(L"release-27.1.3");
    EXPECT_EQ(versionString(exe, L"FileVersion"), L"27.1.3.0");
    EXPECT_EQ(versionString(exe, L"ProductVersion"), L"2027.1.0.0");
    EXPECT_EQ(versionString(exe, L"ProductName"), L"Horalith.App");

    const std::wstring target = stubFolder() + L"Ziel";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    std::vector<std::wstring> captions;
    ui::Process p = startExe(exe, L"\"" + target + L"\"");
    ui::ProcessGuard guard(p);
    const RunRecord run = watchRun(p, [&](HWND main, const std::wstring&) {
        const std::wstring caption = ui::storedText(main);
        if (captions.empty() || captions.back() != caption) captions.push_back(caption);
    });
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty()) << describe(run.boxes);
    EXPECT_TRUE(run.reachedFinalStatus());
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.back(), L"Horalith.App 27.1.3 - Installation");
}

}  // namespace
}  // namespace sfx::gui
