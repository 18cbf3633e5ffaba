#include "app/ui/application.h"

#include "app/logic/application_title.h"
#include "package/text.h"
#include "system/module_path.h"
#include "system/unique_handle.h"
#include "system/wide_path.h"

#include <new>

namespace sfx {

namespace {

// The platform's lower case, one UTF-16 unit at a time, as Windows forms the
// default title of a program.
char16_t PlatformLowerCase(char16_t unit) {
    wchar_t text[1] = {static_cast<wchar_t>(unit)};
    CharLowerBuffW(text, 1);
    return static_cast<char16_t>(text[0]);
}

}  // namespace

TApplication& Application() {
    static TApplication application;
    return application;
}

void TApplication::Initialize() {
    title_ = ApplicationTitle(ModulePath(), PlatformLowerCase);
}

bool TApplication::processOneMessage() {
    MSG message{};
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    if (message.message == WM_QUIT) {
        terminated_ = true;
    } else {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

void TApplication::ProcessMessages() {
    while (processOneMessage()) {
    }
}

void TApplication::WaitProcessingMessages(unsigned milliseconds) noexcept {
    // A timer of the system's measures the time from here, however often
    // messages wake the thread meanwhile.
    const UniqueHandle timer(CreateWaitableTimerW(nullptr, TRUE, nullptr));
    LARGE_INTEGER due{};
    due.QuadPart = -10000LL * milliseconds;
    const HANDLE handle = timer.get();
    // Without a timer the pause still lasts its time, if deaf.
    if (!timer || !SetWaitableTimer(handle, &due, 0, nullptr, nullptr, FALSE)) return Sleep(milliseconds);
    do {
        ProcessMessages();
    } while (MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 + 1);
}

void TApplication::Run() {
    while (!terminated_) {
        if (!processOneMessage() && !terminated_) WaitMessage();
    }
}

void TApplication::Terminate() {
    // Through the queue, as a close request: the loop, or the next ProcessMessages, sees it.
    PostQuitMessage(0);
}

namespace {

// The system's own wording, not the library's "std::bad_alloc".
constexpr char16_t kOutOfMemoryText[] = u"Zu wenig Arbeitsspeicher";

}  // namespace

std::u16string ErrorText(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return kOutOfMemoryText;
    } catch (const std::exception& e) {
        return utf8ToUtf16(e.what());
    } catch (...) {
    }
    return u"Unbekannter Fehler";
}

void TApplication::HandleException(std::exception_ptr error) const { ShowErrorBox(error, WidePath(title_)); }

void TApplication::ShowErrorBox(std::exception_ptr error, const wchar_t* title) const {
    try {
        MessageBoxW(mainWindow_, WidePath(ErrorText(error)), title, MB_OK | MB_ICONERROR);
    } catch (const std::bad_alloc&) {
        // The fixed text needs no memory, and nothing may leave here for the
        // window procedure or the run that called.
        MessageBoxW(mainWindow_, reinterpret_cast<const wchar_t*>(kOutOfMemoryText), title, MB_OK | MB_ICONERROR);
    }
}

}  // namespace sfx
