// The developer workstation flag as this 32-bit program reads it in the
// 64-bit Wine prefix, where the registry has two views.
#include "system/developer_machine.h"

#include <gtest/gtest.h>

#include <optional>

#include "developer_machine_fixture.h"
#include "system/registry_text.h"

namespace sfx {
namespace {

using ui::DeveloperFlag;
using ui::registryText;

// The other tests rest on this: a 32-bit process gets the 32-bit view of redirected registry keys
// unless it asks for KEY_WOW64_64KEY.
TEST(DeveloperMachine, RunsUnderWow64AndReadsThe64BitView) {
    EXPECT_TRUE(IsWow64());
    EXPECT_EQ(GetWow64KeyAccess(), static_cast<std::uint32_t>(KEY_WOW64_64KEY));
}

TEST(DeveloperMachine, OnlyTheTextOneSetsTheFlag) {
    // Expanded, this reference would read "1".
    ASSERT_TRUE(SetEnvironmentVariableW(L"SFX_ONE", L"1"));
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> data;
        bool wow64View;
        bool set;
    };
    // The value is compared as text up to its first NUL, so "01" and " 1" do not count although
    // both would read as the number 1. The bytes {'1', 0} are the single UTF-16 unit 0x31 with no
    // terminator. Empty data is no flag even under REG_DWORD, while a REG_DWORD with its four
    // bytes is an error in the last test.
    const Case cases[] = {
        {"1", REG_SZ, registryText(L"1"), true, true},
        {"1, expandable", REG_EXPAND_SZ, registryText(L"1"), true, true},
        {"1 without its NUL", REG_SZ, {'1', 0}, true, true},
        {"1, then text after a NUL", REG_SZ, registryText(std::wstring(L"1\0x", 3)), true, true},
        {"01", REG_SZ, registryText(L"01"), true, false},
        {"blank, 1", REG_SZ, registryText(L" 1"), true, false},
        {"1, blank", REG_SZ, registryText(L"1 "), true, false},
        {"true", REG_SZ, registryText(L"true"), true, false},
        {"empty text", REG_SZ, registryText(L""), true, false},
        {"a reference left unexpanded", REG_EXPAND_SZ, registryText(L"%SFX_ONE%"), true, false},
        {"no data, any type", REG_DWORD, {}, true, false},
        {"only in the 32-bit view", REG_SZ, registryText(L"1"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeveloperFlag flag(c.type, c.data, c.wow64View);
        EXPECT_EQ(IsDeveloperMachine(), c.set);
    }
}

TEST(DeveloperMachine, NoKeyOrNoValueIsNoFlag) {
    DeveloperFlag::removeAll();
    EXPECT_FALSE(IsDeveloperMachine());
    {
        // Creates the key along with the value, so that deleting the value leaves a key without
        // it. The key is opened in the 64-bit view because that is the one IsDeveloperMachine
        // reads.
        const DeveloperFlag other(REG_SZ, registryText(L"1"));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, ui::kFlagKey, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &key),
                  ERROR_SUCCESS);
        RegDeleteValueW(key, ui::kFlagValue);
        RegCloseKey(key);
        EXPECT_FALSE(IsDeveloperMachine());
    }
}

TEST(DeveloperMachine, DataThatIsNoTextIsAnError) {
    const DWORD one = 1;
    const auto* bytes = reinterpret_cast<const BYTE*>(&one);
    // The four bytes are 01 00 00 00: the number is 1, but its type is not text, so the check
    // throws instead of answering true or false.
    const DeveloperFlag flag(REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof one));
    try {
        IsDeveloperMachine();
        ADD_FAILURE() << "a number read as the flag";
    } catch (const RegistryError& error) {
        EXPECT_STREQ(error.what(), "Ungültiger Datentyp für 'Kestrin'");
    }
}

}  // namespace
}  // namespace sfx
