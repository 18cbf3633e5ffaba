// The local-drive rule of the elevated run's working folder, where only the
// system can answer it: a TEMP that is not there yet, and a parent whose
// written path is on a fixed drive but that the system resolves elsewhere.
// Wine's drives are fixed ones, so the resolved drive's type comes from a
// stand-in; the path it is asked of is the one the system resolved.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "package/text.h"
#include "scratch_folder.h"
#include "system/guid_text.h"
#include "system/protected_folder.h"
#include "unix_link.h"

namespace sfx {
namespace {

using test::ScratchFolder;

// Nothing of it exists but the drive: nothing resolves it anywhere else, so
// the written path decides, and a drive letter of a fixed drive passes.
TEST(LocalWorkingFolder, ATempOfWhichOnlyTheDriveExistsIsLocal) {
    const std::u16string absent = u"C:\\" + NewGuidText().value() + u"\\Temp\\";
    ASSERT_EQ(GetFileAttributesW(ScratchFolder::wide(absent.substr(0, 41))), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(FolderIsLocal(absent));
}

unsigned driveZIsRemote(std::u16string_view root) {
    return root.substr(0, 1) == u"Z" ? DRIVE_REMOTE : SystemDriveType(root);
}

// A folder on drive Z: (the Unix root under Wine), removed with all it holds.
class FolderOnDriveZ {
public:
    FolderOnDriveZ() : unix_("/tmp/sfx-held-" + utf16ToUtf8(NewGuidText().value())) {
        windows_ = u"Z:" + utf8ToUtf16(unix_);
        for (char16_t& c : windows_)
            if (c == u'/') c = u'\\';
        CreateDirectoryW(ScratchFolder::wide(windows_), nullptr);
    }
    ~FolderOnDriveZ() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(windows_), ignored);
    }
    FolderOnDriveZ(const FolderOnDriveZ&) = delete;
    FolderOnDriveZ& operator=(const FolderOnDriveZ&) = delete;

    const std::string& unixPath() const { return unix_; }
    const std::u16string& windowsPath() const { return windows_; }

private:
    std::string unix_;
    std::u16string windows_;
};

// A link on the way, pointed at a share after the written TEMP passed the
// rule, leads the parent there: the held parent's resolved drive decides.
TEST(LocalWorkingFolder, AParentResolvedOntoADriveThatIsNotFixedIsNotHeld) {
    ScratchFolder scratch;
    const FolderOnDriveZ elsewhere;
    const std::wstring link(ScratchFolder::wide(scratch / u"j"));
    const test::UnixLinkRemover remover(link);
    if (!test::PointUnixLink(link, std::wstring(elsewhere.unixPath().begin(), elsewhere.unixPath().end())))
        GTEST_SKIP() << "no Unix link here (not Wine)";
    const std::u16string parent = scratch / u"j\\__Horalith.App-Setup";

    HeldWorkingFolder refused(driveZIsRemote);
    EXPECT_FALSE(refused.create(parent, NewGuidText().value()));
    EXPECT_FALSE(refused.holds());

    // As the system types the drive (fixed, under Wine), it is held, as resolved.
    HeldWorkingFolder held;
    const std::u16string name = NewGuidText().value();
    const auto folder = held.create(parent, name);
    ASSERT_TRUE(folder);
    EXPECT_EQ(utf16ToUtf8(*folder),
              utf16ToUtf8(elsewhere.windowsPath() + u"\\__Horalith.App-Setup\\" + name + u"\\"));
}

}  // namespace
}  // namespace sfx
