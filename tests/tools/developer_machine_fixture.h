// The developer workstation, set up in this Wine prefix for one test: the
// registry flag and the local archive, each removed again when the test
// ends, also when it fails, and cleared first in case a crashed run left
// them behind.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace sfx::ui {

inline constexpr wchar_t kFlagKey[] = L"SOFTWARE\\KestrinOlvanter";
inline constexpr wchar_t kFlagValue[] = L"Kestrin";
inline constexpr wchar_t kLocalArchive[] = L"C:\\_\\marvix.zip";

// Text with its terminating NUL, as programs usually store it.
std::vector<BYTE> registryText(const std::wstring& value);

class DeveloperFlag {
public:
    // The value "Kestrin" with this type and these bytes, in the 64-bit
    // view of the registry, or in the 32-bit one when `wow64View` is false.
    DeveloperFlag(DWORD type, std::vector<BYTE> data, bool wow64View = true);
    ~DeveloperFlag();
    DeveloperFlag(const DeveloperFlag&) = delete;
    DeveloperFlag& operator=(const DeveloperFlag&) = delete;
    DeveloperFlag(DeveloperFlag&&) = delete;

    // Removes the key from both views.
    static void removeAll();
};

// The local archive with the given content ("C:\_" made for it).
class LocalArchive {
public:
    explicit LocalArchive(const std::string& bytes);
    ~LocalArchive();
    LocalArchive(const LocalArchive&) = delete;
    LocalArchive& operator=(const LocalArchive&) = delete;

    static void remove();
};

}  // namespace sfx::ui
