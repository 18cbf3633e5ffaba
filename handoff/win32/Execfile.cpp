#include "handoff/win32/Execfile.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <vector>

#include "system/wide_path.h"

namespace sfx {

bool TExecFile::createProcess(const std::u16string& commandLine, std::span<const HANDLE> handles) {
    // Process creation may write into the command line, so it gets a copy of its own.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    // Suspended, so that the handles are there before it can do anything.
    const DWORD suspended = handles.empty() ? 0 : CREATE_SUSPENDED;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, static_cast<DWORD>(FPriorityValue) | suspended,
                        nullptr, FCurrentFolder.empty() ? nullptr : WidePath(FCurrentFolder), &StartUpInfo, &info))
        return false;
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    if (!handles.empty()) {
        bool handed = true;
        for (const HANDLE handle : handles) {
            HANDLE copy = nullptr;
            // The first failure short-circuits the remaining duplications and the resume, so its
            // error code is still the last one below. The value in copy is valid only in the new
            // process, so it is not closed here.
            handed = handed && DuplicateHandle(GetCurrentProcess(), handle, process.get(), &copy, SYNCHRONIZE, FALSE, 0);
        }
        // ResumeThread returns the previous suspend count, 1 here, and -1 on failure.
        handed = handed && ResumeThread(thread.get()) != static_cast<DWORD>(-1);
        if (!handed) {
            // Saved first because TerminateProcess may overwrite it; the same code becomes the
            // exit code of the ended process.
            const DWORD error = GetLastError();
            TerminateProcess(process.get(), static_cast<UINT>(error));
            SetLastError(error);
            return false;
        }
    }
    // Replaced only after full success, so a failed start leaves Terminate acting on the earlier
    // process.
    process_ = std::move(process);
    thread_ = std::move(thread);
    return true;
}

bool TExecFile::fail() {
    FError = static_cast<std::int32_t>(GetLastError());
    if (FOnFail) FOnFail(*this);
    return false;
}

bool TExecFile::Execute() { return execute({}); }

bool TExecFile::ExecuteHolding(std::span<const HANDLE> handles) { return execute(handles); }

bool TExecFile::execute(std::span<const HANDLE> handles) {
    StartUpInfo = STARTUPINFOW{};
    StartUpInfo.cb = sizeof(StartUpInfo);
    // Without this flag the system ignores wShowWindow.
    StartUpInfo.dwFlags = STARTF_USESHOWWINDOW;
    StartUpInfo.wShowWindow = ShowWindowCommand(FWindowStyle);
    FPriorityValue = static_cast<std::int32_t>(LaunchCreationFlags(FPriorityClass));

    bool started = false;
    if (const auto line = ComposeCommandLine(FCommandLine, FFParams)) {
        started = createProcess(*line, handles);
    } else {
        // No system call has failed here, so the error that fail will read is set by hand.
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
    }
    if (!started) {
        if (!FAss) return fail();
        wchar_t found[MAX_PATH] = {};
        const auto result = reinterpret_cast<INT_PTR>(FindExecutableW(WidePath(FCommandLine), nullptr, found));
        if (result <= 32) return fail();
        FAssFName = FromWide(found, wcsnlen(found, MAX_PATH));
        const auto second = ComposeAssociatedCommandLine(FAssFName, FCommandLine, FFParams);
        if (!second) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return fail();
        }
        if (!createProcess(*second, handles)) return fail();
    }

    if (!FWait) return true;
    FIsWaiting = true;
    // Cleared after the start, so a StopWaiting from before this wait cannot cut it short.
    FStopWaiting = false;
    if (FWaitStyle == TWaitStyle::wSuspend) {
        // Dispatches no messages and never looks at FStopWaiting: only the process handle ends
        // this wait.
        WaitForSingleObject(process_.get(), INFINITE);
    } else {
        waitRegular();
    }
    FIsWaiting = false;
    return true;
}

void TExecFile::waitRegular() {
    for (;;) {
        if (PeekMessageW(&FMsg, nullptr, 0, 0, PM_REMOVE)) {
            // The program was asked to end: it ends here, with the code it was given.
            if (FMsg.message == WM_QUIT) std::exit(static_cast<int>(FMsg.wParam));
            TranslateMessage(&FMsg);
            DispatchMessageW(&FMsg);
            continue;
        }
        if (WaitForSingleObject(process_.get(), 0) != WAIT_TIMEOUT) {
            FStopWaiting = true;
            processPendingMessages();
        }
        if (FStopWaiting) return;
        // Asleep until the process ends or a message comes, instead of
        // going round at once: the same rounds, without a processor spent on them.
        const HANDLE process = process_.get();
        MsgWaitForMultipleObjectsEx(1, &process, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void TExecFile::processPendingMessages() {
    if (processMessages_) {
        processMessages_();
        return;
    }
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PeekMessageW has already removed the quit request, so it is posted again with its
            // code.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool TExecFile::Terminate() {
    return TerminateProcess(process_.get(), static_cast<UINT>(FExitCode)) != FALSE;
}

bool TExecFile::StopWaiting() {
    FStopWaiting = true;
    return true;
}

}  // namespace sfx
