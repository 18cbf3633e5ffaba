// Drives a GUI program of another process the way a user would: starts it,
// finds its windows, reads captions, labels and the progress bar, answers
// message boxes and takes pictures of what is on the screen. Every wait has
// a timeout; every failure throws UiError with a text that says what was
// awaited, so a failing GUI test reads like a bug report.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "narrow_text.h"

namespace sfx::ui {

using std::chrono::milliseconds;

class UiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Coordinates and pixels are physical ones only when the driver itself is
// DPI aware; every entry point below makes sure it is.
void makeProcessDpiAware();

// Closes a kernel handle on every path.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : h_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    HANDLE release();
    void reset(HANDLE h = nullptr);

private:
    HANDLE h_ = nullptr;
};

// A process of the program under test; owns its handle (and, when we
// started it, the handle of its first thread).
class Process {
public:
    // The program starts with `arguments` appended to its quoted path as the
    // command line, in `workingDirectory` (empty: ours).
    static Process start(const std::wstring& exe, const std::wstring& arguments,
                         const std::wstring& workingDirectory = {});
    // The same with our token restricted: the Administrators group only
    // denies. Wine keeps such a token elevated, at high integrity, so the
    // program runs as an elevated one without Administrators does (an
    // elevated member of Backup Operators, say).
    static Process startWithoutAdministrators(const std::wstring& exe, const std::wstring& arguments,
                                   const std::wstring& workingDirectory = {});
    static Process attach(DWORD pid);

    DWORD id() const { return id_; }
    HANDLE handle() const { return process_.get(); }
    bool running() const;
    // The exit code, or nothing when the process still runs after `timeout`.
    std::optional<DWORD> waitForExit(milliseconds timeout) const;
    DWORD exitCode(milliseconds timeout) const;  // throws on timeout
    void terminate() const;

    // Freezes the GUI thread (only for a process we started), so that a
    // picture can be taken before a timer changes what is shown.
    void suspend() const;
    void resume() const;

private:
    static Process create(HANDLE token, const std::wstring& exe, const std::wstring& arguments,
                          const std::wstring& workingDirectory);
    Process(Handle process, Handle thread, DWORD id)
        : process_(std::move(process)), thread_(std::move(thread)), id_(id) {}
    Handle process_;
    Handle thread_;
    DWORD id_ = 0;
};

// Ends a process we started if the test left it running.
class ProcessGuard {
public:
    explicit ProcessGuard(const Process& p) : p_(p) {}
    ~ProcessGuard();
    ProcessGuard(const ProcessGuard&) = delete;
    ProcessGuard& operator=(const ProcessGuard&) = delete;

private:
    const Process& p_;
};

struct WindowQuery {
    std::wstring className;                // empty: any class
    std::optional<std::wstring> caption;   // exact caption, if given
    bool visibleOnly = true;
};

// Top-level windows of the process that match, in Z order.
std::vector<HWND> topLevelWindows(DWORD pid, const WindowQuery& query);
std::optional<HWND> findWindow(DWORD pid, const WindowQuery& query);
HWND waitForWindow(const Process& p, const WindowQuery& query, milliseconds timeout);

std::wstring className(HWND window);
// WM_GETTEXT, so that it works across processes for every kind of control.
std::wstring windowText(HWND window);
std::wstring childText(HWND parent, int id);
// The text as the system keeps it for the window (the caption, a label's
// text), without asking the program: readable even while the program's
// thread is busy or frozen.
std::wstring storedText(HWND window);
HWND child(HWND parent, int id);
// Waits for the window's text (a caption or a label) to equal `expected`.
void waitForText(const Process& p, HWND window, const std::wstring& expected, milliseconds timeout);

struct BarState {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    bool operator==(const BarState&) const = default;
};
// PBM_GETRANGE is asked with a null range pointer (the low and the high
// limit one after the other), since a pointer cannot cross processes.
// A program that does not answer within `answerTimeout` is busy: UiError.
BarState progressBar(HWND bar, milliseconds answerTimeout = milliseconds{2000});
// PBM_SETPOS, as the program itself would move the bar.
void setProgressPosition(HWND bar, int position);

SIZE clientSize(HWND window);

struct MessageBoxInfo {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;                 // the text of its static control
    std::vector<std::wstring> buttons; // visible buttons' captions, "&" removed
    int defaultButton = 0;             // control id, 0 when none is named
};
inline constexpr wchar_t kDialogClass[] = L"#32770";

MessageBoxInfo readMessageBox(HWND dialog);
std::optional<MessageBoxInfo> findMessageBox(DWORD pid);
MessageBoxInfo waitForMessageBox(const Process& p, milliseconds timeout);
// BM_CLICK on the visible button whose caption (without "&") is `label`.
void pressButton(HWND dialog, const std::wstring& label);
void pressButton(HWND dialog, int id);
// Presses the button and waits until the box has gone (or the process ended).
void dismissBox(const Process& p, HWND dialog, int id, milliseconds timeout);

// WM_CLOSE, posted so that a busy program cannot block the driver.
void closeWindow(HWND window);

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
std::string toString(Rgb c);

// A picture of part of the screen, top row first.
class Picture {
public:
    Picture(int width, int height, std::vector<std::uint32_t> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const;
    // 24-bit bottom-up BMP, which every image tool reads.
    void saveBmp(const std::wstring& path) const;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB
};

// Copies the window's client area from the screen (there is no window
// manager under Xvfb, so what the screen shows is what the program drew).
Picture captureClient(HWND window);
Picture captureWindow(HWND window);
Picture captureScreen(RECT area);

}  // namespace sfx::ui
