// The Windows packer's own file opening, which goes to CreateFileW for the
// sharing: a new file is never one that is there, and the system's reasons
// become the errno values the packer's exit classes read on both builds.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch_folder.h"
#include "tools/sfxpack/console/exit_class.h"
#include "tools/sfxpack/files/file_error.h"
#include "tools/sfxpack/files/file_stream.h"
#include "tools/sfxpack/files/open_file.h"

namespace sfxpack {
namespace {

using sfx::test::ScratchFolder;

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A temporary name another run holds is taken, not truncated.
TEST(SfxpackOpenFile, CreatingNeverOpensAFileThatIsThere) {
    ScratchFolder scratch;
    const std::filesystem::path taken(scratch / u"taken.tmp");
    std::ofstream(taken, std::ios::binary) << "another run's";
    errno = 0;
    EXPECT_EQ(OpenFile(taken, "w+bx"), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(contentOf(taken), "another run's");

    const std::filesystem::path fresh(scratch / u"fresh.tmp");
    std::FILE* file = OpenFile(fresh, "w+bx");
    ASSERT_NE(file, nullptr);
    EXPECT_GE(std::fputs("written", file), 0);
    std::rewind(file);
    char back[8] = {};
    EXPECT_EQ(std::fread(back, 1, 7, file), 7u);
    EXPECT_STREQ(back, "written");
    std::fclose(file);
}

// Access denied, whatever denies it, is the input's fault as EACCES is on
// Linux. Wine runs these tests as root and keeps no access lists, so the
// denial here is the one every user gets: a folder opened as a file.
TEST(SfxpackOpenFile, AnInputTheSystemDeniesIsRefusedNotTheSystemsFault) {
    ScratchFolder scratch;
    const std::filesystem::path folder(scratch / u"a folder");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    errno = 0;
    EXPECT_EQ(OpenFile(folder, "rb"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(errno, EACCES);
    try {
        (void)FileStream::openRead(folder);
        ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
        EXPECT_EQ(ExitClassOf(e), ExitClass::Refused) << e.what();
    }
}

}  // namespace
}  // namespace sfxpack
