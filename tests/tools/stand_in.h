// Stand-ins for the product's running programs: copies of the standing
// program (tests/tools/standing_program.cpp) under the file names the
// tests choose, ended at the end of the test if nothing else ended them.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

#include "ui_driver.h"

namespace sfx::ui {

// Exit codes: ended by a request with code 0 (as the stub makes it), or
// left alone until the program gave up by itself.
inline constexpr DWORD kEndedByRequest = 0;
inline constexpr DWORD kGaveUp = 3;

class StandIn {
public:
    // Copies the standing program to `path` (replacing a file there) and
    // starts it there; with `heldFile` it holds that file open, shared with
    // nobody, until it ends.
    explicit StandIn(const std::wstring& path, const std::wstring& heldFile = {});
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    const Process& process() const { return process_; }
    bool running() const { return process_.running(); }
    // True once it holds the file it was given, within `timeout`.
    bool holdsItsFile(milliseconds timeout) const;
    // True when it has ended with kEndedByRequest within `timeout`.
    bool endedByRequest(milliseconds timeout) const;

private:
    std::wstring path_;
    Process process_;
};

// A copy of the standing program at `path`, not started: a program planted
// where the stub must not take one from.
void plantStandIn(const std::wstring& path);
// Whether the copy at `path` has been started at any time.
bool standInRan(const std::wstring& path);

// The image names of the running processes of this Wine prefix.
std::vector<std::wstring> runningImageNames();

// Waits until no process of that image name runs, so that what such a
// process was started to do cannot reach past the test.
void waitUntilNoneRuns(const std::wstring& imageName, milliseconds timeout);

}  // namespace sfx::ui
