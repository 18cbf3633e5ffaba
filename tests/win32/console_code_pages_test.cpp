#include "system/console_code_pages.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace sfx {
namespace {

// One value under HKCU\Console\<subkey>, as a program of the user may set
// it, removed again at the end of the scope (with the key, when the test
// made it).
class ConsoleValue {
public:
    ConsoleValue(const std::wstring& subkey, DWORD type, const void* data, DWORD size)
        : path_(subkey.empty() ? L"Console" : L"Console\\" + subkey) {
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_,
                                  &disposition),
                  ERROR_SUCCESS);
        made_ = disposition == REG_CREATED_NEW_KEY;
        EXPECT_EQ(RegSetValueExW(key_, L"CodePage", 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    ~ConsoleValue() {
        RegDeleteValueW(key_, L"CodePage");
        RegCloseKey(key_);
        if (made_) RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    }
    ConsoleValue(const ConsoleValue&) = delete;
    ConsoleValue& operator=(const ConsoleValue&) = delete;

private:
    std::wstring path_;
    HKEY key_ = nullptr;
    bool made_ = false;
};

// The general setting, then one per title, the title's "\" as "_"; a value
// that is absent or no number counts as no setting (0).
TEST(ConsoleCodePages, GeneralSettingThenEachTitlesOwn) {
    const std::u16string cmd = u"C:\\windows\\system32\\cmd.exe";
    const DWORD shiftJis = 932;
    const DWORD westernEurope = 850;
    const ConsoleValue general(L"", REG_DWORD, &shiftJis, sizeof shiftJis);
    const ConsoleValue own(L"C:_windows_system32_cmd.exe", REG_DWORD, &westernEurope, sizeof westernEurope);
    const wchar_t text[] = L"932";
    const ConsoleValue notANumber(L"%SystemRoot%_System32_cmd.exe", REG_SZ, text, sizeof text);
    EXPECT_EQ(ConsoleCodePageSettings({cmd, u"%SystemRoot%\\System32\\cmd.exe", u"C:\\kein\\programm.exe"}),
              (std::vector<unsigned>{932, 850, 0, 0}));
}

}  // namespace
}  // namespace sfx
