// TExecFile: starts one command line as a new process in a console of its
// own, with a chosen window style and priority class; optionally retries
// through the program associated with the named file, and optionally waits
// for the process, blocking or while keeping the thread's messages moving.
// A failed start shows nothing and throws nothing: it is reported through
// Execute's result, ErrorCode and OnFail.
#pragma once

#include <windows.h>

#include <functional>
#include <span>
#include <string>

#include "handoff/execfile_rules.h"
#include "system/unique_handle.h"

namespace sfx {

class TExecFile {
public:
    using TNotifyEvent = std::function<void(TExecFile& sender)>;

    TExecFile() = default;
    TExecFile(const TExecFile&) = delete;
    TExecFile& operator=(const TExecFile&) = delete;

    bool Associate() const { return FAss; }
    void SetAssociate(bool value) { FAss = value; }
    const std::u16string& CommandLine() const { return FCommandLine; }
    void SetCommandLine(std::u16string value) { FCommandLine = std::move(value); }
    const std::u16string& Parameters() const { return FFParams; }
    void SetParameters(std::u16string value) { FFParams = std::move(value); }
    TPriorityClass Priority() const { return FPriorityClass; }
    void SetPriority(TPriorityClass value) { FPriorityClass = value; }
    bool Wait() const { return FWait; }
    void SetWait(bool value) { FWait = value; }
    TWaitStyle WaitStyle() const { return FWaitStyle; }
    void SetWaitStyle(TWaitStyle value) { FWaitStyle = value; }
    TWindowStyle WindowStyle() const { return FWindowStyle; }
    void SetWindowStyle(TWindowStyle value) { FWindowStyle = value; }
    // The folder the started process begins in; empty: this process's own.
    const std::u16string& CurrentFolder() const { return FCurrentFolder; }
    void SetCurrentFolder(std::u16string value) { FCurrentFolder = std::move(value); }
    const TNotifyEvent& OnFail() const { return FOnFail; }
    void SetOnFail(TNotifyEvent handler) { FOnFail = std::move(handler); }

    // What the regular wait does once the process has ended: handle every
    // pending message of the thread. The owner sets its application's own
    // message processing here; without one, the messages are dispatched
    // and a quit request is put back for the owner's loop.
    void SetProcessMessages(std::function<void()> processMessages) { processMessages_ = std::move(processMessages); }

    // True when a process was started (and, with Wait, after the wait).
    bool Execute();
    // Execute, with a copy of each of `handles` (this process's own) put
    // into the started process before it runs: what they hold stays held
    // until that process has ended, whenever this one ends. The copies
    // carry no access beyond waiting on them (a sharing lock belongs to the
    // open object, not to a handle's rights) and are not inheritable, so
    // they stay in that process alone. A handle that cannot be put there
    // fails the start, and the process is ended before it ran.
    bool ExecuteHolding(std::span<const HANDLE> handles);
    // Ends the most recently started process; false before any start.
    bool Terminate();
    bool IsWaiting() const { return FIsWaiting; }
    // Ends a regular wait in progress once the queue is empty.
    bool StopWaiting();
    // The Win32 error of the latest failed start; kept across later successes.
    int ErrorCode() const { return FError; }
    // The associated program of the latest successful association lookup.
    const std::u16string& AssociatedProgram() const { return FAssFName; }

private:
    bool execute(std::span<const HANDLE> handles);
    bool createProcess(const std::u16string& commandLine, std::span<const HANDLE> handles);
    void waitRegular();
    void processPendingMessages();
    bool fail();

    bool FStopWaiting = false;
    MSG FMsg{};
    bool FAss = false;
    TPriorityClass FPriorityClass = TPriorityClass::pcNormal;
    // The creation flags worked out from Priority at each Execute.
    std::int32_t FPriorityValue = 0;
    std::int32_t FError = 0;
    std::int32_t FExitCode = 0;
    bool FIsWaiting = false;
    bool FWait = false;
    TWaitStyle FWaitStyle = TWaitStyle::wRegular;
    TNotifyEvent FOnFail;
    std::u16string FCommandLine;
    std::u16string FFParams;
    std::u16string FAssFName;
    std::u16string FCurrentFolder;
    TWindowStyle FWindowStyle = TWindowStyle::wsNorm;
    STARTUPINFOW StartUpInfo{};
    // The latest started process. Its handles are ours until a later start
    // replaces them or the component goes, so that Terminate can still use
    // the process handle after Execute has returned.
    UniqueHandle process_;
    UniqueHandle thread_;
    std::function<void()> processMessages_;
};

}  // namespace sfx
