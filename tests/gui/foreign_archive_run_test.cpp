// Archives written by other tools, packed with `sfxpack pack --zip` and
// unpacked by the stub under Wine: the same fixtures the native reader
// tests use, so that the two builds of the reader cannot drift apart.
#include "packed_run.h"

namespace sfx::gui {
namespace {

using Tree = std::map<std::wstring, std::string>;

class ForeignArchiveRun : public PackedStubTest {};

TEST_F(ForeignArchiveRun, UnpacksWhatTheOtherToolPacked) {
    const Tree payload = treeOf(packagesFolder() + L"fixtures\\payload");
    ASSERT_TRUE(payload.count(L"big\\r.bin")) << "no fixture payload";
    struct Case {
        const wchar_t* fixture;
        Tree expected;
    };
    const Case cases[] = {
        {L"infozip-folders", payload},
        {L"7z-deflate", payload},
        {L"bsdtar", payload},
        {L"python-utf8", {{L"Grüße\\", ""}, {L"Grüße\\Übung.txt", "uebung\n"}, {L"日本語.txt", "nihongo\n"}}},
        // Info-ZIP's UTF-8 bytes without the flag: read with the machine's
        // OEM code page, 437 here.
        {L"infozip-nonascii", {{L"Gr├╢├ƒe.txt", "gross\n"}}},
        // OEM names; a Unicode Path field counts only when it matches.
        {L"unicode-path", {{L"Grüße.txt", "unicode path\n"}, {L"Straße.txt", "stale field\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.fixture));
        const std::wstring target = stubFolder() + c.fixture;
        ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
        ui::Process p = startExe(usePackage(std::wstring(L"fixture-") + c.fixture), L"\"" + target + L"\"");
        ui::ProcessGuard guard(p);
        const RunRecord run = watchRun(p);

        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_TRUE(run.boxes.empty()) << describe(run.boxes);
        EXPECT_TRUE(run.reachedFinalStatus());
        const Tree got = unpackedTreeOf(target);
        EXPECT_TRUE(got == c.expected) << [&] {
            std::string names;
            for (const auto& [name, bytes] : got) names += " " + narrow(name);
            return "unpacked:" + names;
        }();
    }
}

}  // namespace
}  // namespace sfx::gui
