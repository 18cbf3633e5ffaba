// The application object: the title that untitled message boxes show, the
// message loop, and the standard handling of errors that escape an event.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace sfx {

class TApplication {
public:
    // Takes the title from the running executable's file name.
    void Initialize();

    const std::u16string& Title() const { return title_; }

    // The window that owns message boxes; null while there is none.
    HWND MainWindow() const { return mainWindow_; }
    void SetMainWindow(HWND window) { mainWindow_ = window; }

    // Handles every message waiting now, then returns. A quit request met here
    // only marks the application as terminated: the caller goes on.
    void ProcessMessages();
    // Lasts `milliseconds` from its call, handling messages as they come
    // instead of sleeping through them: the window answers while it waits.
    void WaitProcessingMessages(unsigned milliseconds) noexcept;
    // Handles messages until the application is terminated.
    void Run();
    // Asks the loop to end; the windows stay until their owners destroy them.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The standard error box: the error's text, titled with Title(), error
    // icon, OK. The caller carries on afterwards.
    void HandleException(std::exception_ptr error) const;
    // An error box of the same kind with a title of its own. With no memory
    // left even for the error's text, the fixed German one shows; nothing
    // leaves here.
    void ShowErrorBox(std::exception_ptr error, const wchar_t* title) const;

private:
    bool processOneMessage();

    std::u16string title_;
    HWND mainWindow_ = nullptr;
    bool terminated_ = false;
};

// The text an error shows the user: its own message, in German for the
// cases that carry none of ours.
std::u16string ErrorText(std::exception_ptr error);

// The one application object of the process.
TApplication& Application();

// Runs an event handler; whatever escapes it goes to HandleException. Window
// procedures call handlers through this, since no exception may cross into the system.
template <typename Handler>
void RunEventHandler(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
}

}  // namespace sfx
