// What the inner setup of the GUI tests' payload (the arguments probe,
// packed as "marvix.exe") wrote down when the hand-off started it.
#pragma once

#include <string>
#include <vector>

namespace sfx::gui {

struct InnerSetupRecord {
    bool present = false;
    std::wstring commandLine;
    std::vector<std::wstring> arguments;  // as the C run-time reads them
    std::wstring workingFolder;           // long form
    unsigned long long created = 0;       // FILETIME count
};

// Polls for "marvix.record" in `folder` (with a trailing backslash): the
// inner setup runs on after the stub has ended. Not present after the
// timeout.
InnerSetupRecord waitForInnerSetup(const std::wstring& folder);

// Whether the record is there at once, for runs that must start nothing.
bool innerSetupRecorded(const std::wstring& folder);

// A path with its short names turned into long ones (unchanged when the
// system cannot), and with a trailing backslash.
std::wstring longForm(const std::wstring& path);

}  // namespace sfx::gui
