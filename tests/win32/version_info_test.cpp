// GetFileVersionString on the built stub, on this test executable (its
// version block holds parts above 32767), and on files without a version.
#include "app/version_info.h"

#include "scratch_folder.h"
#include "unix_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace sfx {
namespace {

using test::WindowsPathOf;

// wchar_t is 16 bits wide on Windows, so the same code units can be passed on uncopied. The
// pointer is good only as long as the string it came from lives unchanged.
const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

const std::u16string kStub = WindowsPathOf(SFX_STUB_PATH);

TEST(GetFileVersionString, FormatsTheStubsFixedFileVersion) {
    ASSERT_NE(GetFileAttributesW(wide(kStub)), INVALID_FILE_ATTRIBUTES) << SFX_STUB_PATH;
    const struct {
        std::u16string format;
        std::u16string expected;
    } cases[] = {
        {u"%d.%d.%d", u"26.12.56"},
        {u"%d.%d.%d.%d", u"26.12.56.0"},
        {u"%d.%d.%d Build %d", u"26.12.56.0"},
        {u"%d.%d.%d bUILD %d", u"26.12.56.0"},
        {u"Version %d", u"Version 26"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileVersionString(kStub, c.format), c.expected)
            << std::string(c.format.begin(), c.format.end());
}

TEST(GetFileVersionString, AnEmptyNameMeansThisProgramAndPartsPrintUnsigned) {
    // Taken as signed 16-bit numbers, the first three parts would print as -25536, -1 and -32768.
    EXPECT_EQ(GetFileVersionString(u"", u"%d.%d.%d.%d"), u"40000.65535.32768.7");
}

TEST(GetFileVersionString, FilesWithoutVersionGiveEmptyText) {
    test::ScratchFolder folder;

    // The stub with a version block that has no root block (no fixed file information).
    const std::u16string rootless = folder / u"rootless.exe";
    ASSERT_TRUE(CopyFileW(wide(kStub), wide(rootless), FALSE));
    // A bare 40-byte header: three WORDs, the 16-character key with its terminator, and padding to
    // a 4-byte boundary. The zero valueLength says that no fixed file information follows.
    struct {
        WORD length = sizeof(*this);
        WORD valueLength = 0;
        WORD type = 0;
        wchar_t key[16] = L"VS_VERSION_INFO";
        WORD padding = 0;
    } block;
    const HANDLE update = BeginUpdateResourceW(wide(rootless), FALSE);
    ASSERT_NE(update, nullptr);
    // An existing block is replaced only if type, name and language all match; under another
    // language this one would be added beside it.
    ASSERT_TRUE(UpdateResourceW(update, RT_VERSION, MAKEINTRESOURCEW(1), MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN),
                                &block, sizeof(block)));
    ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
    EXPECT_EQ(GetFileVersionString(rootless, u"%d.%d.%d"), u"");

    // No version information at all: not even an executable.
    const std::u16string text = folder / u"plain.txt";
    const HANDLE file = CreateFileW(wide(text), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "no version here", 15, &written, nullptr);
    // The file was opened without sharing, so it must be closed before the version query can read
    // it.
    CloseHandle(file);
    EXPECT_EQ(GetFileVersionString(text, u"%d.%d.%d"), u"");

    EXPECT_EQ(GetFileVersionString(folder / u"missing.exe", u"%d.%d.%d"), u"");
}

}  // namespace
}  // namespace sfx
