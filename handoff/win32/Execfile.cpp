#include "handoff/win32/Execfile.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <vector>

#include "system/wide_path.h"

namespace sfx {

bool TExecFile::createProcess(const std::u16string& commandLine) {
    // Process creation may write into the command line, so it gets a copy of its own.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE,
                        static_cast<DWORD>(FPriorityValue) | CREATE_NEW_CONSOLE, nullptr, nullptr, &StartUpInfo,
                        &info))
        return false;
    process_.reset(info.hProcess);
    thread_.reset(info.hThread);
    processId_ = info.dwProcessId;
    threadId_ = info.dwThreadId;
    return true;
}

bool TExecFile::fail() {
    FError = static_cast<std::int32_t>(GetLastError());
    if (FOnFail) FOnFail(*this);
    return false;
}

bool TExecFile::Execute() {
    StartUpInfo = STARTUPINFOW{};
    StartUpInfo.cb = sizeof(StartUpInfo);
    StartUpInfo.dwFlags = STARTF_USESHOWWINDOW;
    StartUpInfo.wShowWindow = ShowWindowCommand(FWindowStyle);
    FPriorityValue = static_cast<std::int32_t>(PriorityCreationFlag(FPriorityClass));

    bool started = false;
    if (const auto line = ComposeCommandLine(FCommandLine, FFParams)) {
        started = createProcess(*line);
    } else {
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
        if (!createProcess(*second)) return fail();
    }

    if (!FWait) return true;
    FIsWaiting = true;
    FStopWaiting = false;
    if (FWaitStyle == TWaitStyle::wSuspend) {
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
