#include "ui_driver.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace sfx::ui {

namespace {

constexpr milliseconds kPollInterval{10};
// A program that does not answer a message within this time is busy (the
// stub blocks its thread while it inflates); the caller polls again.
constexpr UINT kSendTimeoutMs = 2000;

[[noreturn]] void fail(const std::wstring& what) { throw UiError(narrow(what)); }

// Has to be called right after the failing call, because any further API call may replace the last
// error.
std::wstring lastErrorText(const wchar_t* call) {
    return std::wstring(call) + L" failed, error " + std::to_wstring(GetLastError());
}

std::wstring describe(const WindowQuery& q) {
    std::wstring d = L"window";
    if (!q.className.empty()) d += L" of class \"" + q.className + L"\"";
    if (q.caption) d += L" with caption \"" + *q.caption + L"\"";
    return d;
}

// Polls `done` until it holds; stops early when the process ends, since
// nothing it shows can change after that.
template <class Done>
void pollUntil(const Process& p, milliseconds timeout, const std::wstring& what, Done done) {
    // The condition is tested before the deadline, so a timeout of 0 still tests it once. One slow
    // call of `done` can run past the deadline, since the clock is read only between calls.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) return;
        if (!p.running()) {
            // The process may have met the condition and then ended between the first test and the
            // running() check, so it is tested once more before this counts as a failure.
            if (done()) return;
            auto code = p.waitForExit(milliseconds{0});
            fail(L"process ended (exit code " + std::to_wstring(code.value_or(0)) +
                 L") while waiting for " + what);
        }
        if (std::chrono::steady_clock::now() >= deadline)
            fail(L"timed out after " + std::to_wstring(timeout.count()) + L" ms waiting for " + what);
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Turns "&OK" into "OK", so that labels compare as the user reads them. Every ampersand goes,
// including a doubled one that stands for a literal character.
std::wstring withoutMnemonic(std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    return text;
}

bool equalsIgnoreCase(const std::wstring& a, const wchar_t* b) { return lstrcmpiW(a.c_str(), b) == 0; }

BOOL CALLBACK collectChild(HWND w, LPARAM out) {
    reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
    return TRUE;
}

// EnumChildWindows also descends into children of children, so the list holds descendants at every
// depth, unlike child(), which finds direct children only.
std::vector<HWND> children(HWND parent) {
    std::vector<HWND> found;
    EnumChildWindows(parent, collectChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

// These three guards release GDI objects on every way out of grab(), including the throws. They
// are destroyed in reverse order of declaration: bitmap, memory DC, screen DC.
struct DcRelease {
    HWND window;
    HDC dc;
    ~DcRelease() { ReleaseDC(window, dc); }
};
struct DcDelete {
    HDC dc;
    ~DcDelete() { DeleteDC(dc); }
};
struct ObjectDelete {
    HGDIOBJ object;
    ~ObjectDelete() { DeleteObject(object); }
};

// Copies from the screen and not from a window, so whatever covers the rectangle at that moment is
// in the picture too.
Picture grab(RECT r) {
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) fail(L"nothing to capture: empty rectangle");

    DcRelease screen{nullptr, GetDC(nullptr)};
    if (!screen.dc) fail(lastErrorText(L"GetDC"));
    DcDelete memory{CreateCompatibleDC(screen.dc)};
    if (!memory.dc) fail(lastErrorText(L"CreateCompatibleDC"));

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ObjectDelete bitmap{CreateDIBSection(screen.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    if (!bitmap.object || !bits) fail(lastErrorText(L"CreateDIBSection"));

    HGDIOBJ previous = SelectObject(memory.dc, bitmap.object);
    BOOL copied = BitBlt(memory.dc, 0, 0, width, height, screen.dc, r.left, r.top, SRCCOPY);
    // GDI may still hold the copy in its batch; the flush finishes it before the bits are read
    // directly through the pointer.
    GdiFlush();
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back before the
    // guards run.
    SelectObject(memory.dc, previous);
    if (!copied) fail(lastErrorText(L"BitBlt"));

    const auto* src = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(src, src + static_cast<std::size_t>(width) * height);
    // The top byte of a 32-bit BI_RGB pixel carries no defined value. Clearing it gives equal
    // colours equal numbers.
    for (auto& px : pixels) px &= 0x00FFFFFFu;
    return Picture(width, height, std::move(pixels));
}

}  // namespace

void makeProcessDpiAware() {
    // The initializer of a static local runs once, even with several threads, so later calls cost
    // next to nothing.
    static const bool done = [] {
        // Where per-monitor awareness cannot be set, the older system-wide kind is asked for
        // instead.
        if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
            SetProcessDPIAware();
        return true;
    }();
    (void)done;
}

Handle& Handle::operator=(Handle&& other) noexcept {
    // release() empties `other` before reset() closes the old handle and takes the new one, so
    // exactly one object is left to close it.
    if (this != &other) reset(other.release());
    return *this;
}

HANDLE Handle::release() {
    HANDLE h = h_;
    h_ = nullptr;
    return h;
}

void Handle::reset(HANDLE h) {
    if (h_) CloseHandle(h_);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, other calls as null. Storing both as
    // null lets one test of the Handle cover them.
    h_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
}

Process Process::start(const std::wstring& exe, const std::wstring& arguments,
                       const std::wstring& workingDirectory) {
    return create(nullptr, exe, arguments, workingDirectory);
}

Process Process::startWithoutAdministrators(const std::wstring& exe, const std::wstring& arguments,
                                 const std::wstring& workingDirectory) {
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY, &own))
        fail(lastErrorText(L"OpenProcessToken"));
    const Handle ownToken(own);
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
        fail(lastErrorText(L"CreateWellKnownSid"));
    SID_AND_ATTRIBUTES disabled{administrators, 0};
    HANDLE restricted = nullptr;
    if (!CreateRestrictedToken(ownToken.get(), 0, 1, &disabled, 0, nullptr, 0, nullptr, &restricted))
        fail(lastErrorText(L"CreateRestrictedToken"));
    const Handle token(restricted);
    return create(token.get(), exe, arguments, workingDirectory);
}

Process Process::create(HANDLE token, const std::wstring& exe, const std::wstring& arguments,
                        const std::wstring& workingDirectory) {
    makeProcessDpiAware();
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    const wchar_t* folder = workingDirectory.empty() ? nullptr : workingDirectory.c_str();
    const BOOL started =
        token ? CreateProcessAsUserW(token, exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder,
                                     &startup, &info)
              : CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                               &info);
    if (!started) fail(lastErrorText(token ? L"CreateProcessAsUserW" : L"CreateProcessW") + L" for " + commandLine);
    return Process(Handle(info.hProcess), Handle(info.hThread), info.dwProcessId);
}

Process Process::attach(DWORD pid) {
    makeProcessDpiAware();
    // The rights match what is done later: waiting for the end, reading the exit code, and
    // terminating. There is no thread handle, so suspend() and resume() refuse such a process.
    HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                           FALSE, pid);
    if (!h) fail(lastErrorText(L"OpenProcess") + L" for pid " + std::to_wstring(pid));
    return Process(Handle(h), Handle(), pid);
}

// A wait of 0 ms only looks: WAIT_TIMEOUT means the process has not ended. A failed wait counts as
// not running.
bool Process::running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Process::waitForExit(milliseconds timeout) const {
    // The exit code is read only after the wait has succeeded, because a running process reports
    // the placeholder 259, which could also be a real exit code.
    if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_.get(), &code)) fail(lastErrorText(L"GetExitCodeProcess"));
    return code;
}

DWORD Process::exitCode(milliseconds timeout) const {
    auto code = waitForExit(timeout);
    if (!code)
        fail(L"process " + std::to_wstring(id_) + L" still runs after " +
             std::to_wstring(timeout.count()) + L" ms");
    return *code;
}

// TerminateProcess returns before the process is gone, so up to 5 seconds are spent waiting for
// its end, when its open files are released too. A process that has already ended keeps its own
// exit code.
void Process::terminate() const {
    if (running()) {
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), 5000);
    }
}

// Freezes the main thread only; other threads of the program run on. Windows counts suspensions,
// so two calls need two resume() calls.
void Process::suspend() const {
    if (!thread_) fail(L"suspend: only a process started by the driver can be frozen");
    if (SuspendThread(thread_.get()) == static_cast<DWORD>(-1)) fail(lastErrorText(L"SuspendThread"));
}

void Process::resume() const {
    if (!thread_) fail(L"resume: only a process started by the driver can be frozen");
    if (ResumeThread(thread_.get()) == static_cast<DWORD>(-1)) fail(lastErrorText(L"ResumeThread"));
}

ProcessGuard::~ProcessGuard() { p_.terminate(); }

std::wstring className(HWND window) {
    wchar_t name[256] = {};
    // A class name has at most 256 characters, so the buffer does not cut one short. A failed call
    // gives 0 and thus an empty name.
    int n = GetClassNameW(window, name, 256);
    return std::wstring(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

namespace {
// Nothing when the window's thread did not answer in time.
std::optional<std::wstring> answeredText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &length))
        return std::nullopt;
    // One extra character for the NUL that WM_GETTEXT writes: a length of 5 needs a buffer of 6.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied))
        return std::nullopt;
    // The text can change between the two messages. The smaller count drops the NUL and anything
    // not copied: 5 announced but 2 copied leaves 2 characters.
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}
}  // namespace

std::wstring windowText(HWND window) {
    std::optional<std::wstring> text = answeredText(window);
    if (!text) fail(L"no answer to WM_GETTEXT from a window of class \"" + className(window) + L"\"");
    return *text;
}

// For a window of another process, GetWindowTextW reads the caption the system keeps and sends no
// message, so a busy program cannot delay it. It does not give the text of controls in another
// process; windowText() is for those.
std::wstring storedText(HWND window) {
    int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

HWND child(HWND parent, int id) {
    HWND c = GetDlgItem(parent, id);
    if (!c) fail(L"no child control with id " + std::to_wstring(id));
    return c;
}

std::wstring childText(HWND parent, int id) { return windowText(child(parent, id)); }

namespace {
struct WindowSearch {
    DWORD pid;
    const WindowQuery* query;
    std::vector<HWND> found;
};

BOOL CALLBACK matchTopLevel(HWND w, LPARAM param) {
    auto& s = *reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    // Returning TRUE goes on to the next window. A mismatch only skips this one, so all matches
    // are collected.
    if (owner != s.pid) return TRUE;
    if (s.query->visibleOnly && !IsWindowVisible(w)) return TRUE;
    if (!s.query->className.empty() && className(w) != s.query->className) return TRUE;
    if (s.query->caption && *s.query->caption != storedText(w)) return TRUE;
    s.found.push_back(w);
    return TRUE;
}
}  // namespace

std::vector<HWND> topLevelWindows(DWORD pid, const WindowQuery& query) {
    // The search holds a pointer to the caller's query, which is enough because EnumWindows
    // finishes before this function returns.
    WindowSearch search{pid, &query, {}};
    EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::optional<HWND> findWindow(DWORD pid, const WindowQuery& query) {
    auto found = topLevelWindows(pid, query);
    if (found.empty()) return std::nullopt;
    return found.front();
}

// pollUntil returns only once a window was found and throws otherwise, so the result is not null.
HWND waitForWindow(const Process& p, const WindowQuery& query, milliseconds timeout) {
    HWND found = nullptr;
    pollUntil(p, timeout, describe(query), [&] {
        auto w = findWindow(p.id(), query);
        if (w) found = *w;
        return w.has_value();
    });
    return found;
}

void waitForText(const Process& p, HWND window, const std::wstring& expected, milliseconds timeout) {
    std::wstring last;
    bool answered = true;
    // The wait's error is caught only to add the text last seen, which tells a wrong text from a
    // program that stopped answering.
    try {
        pollUntil(p, timeout, L"the text \"" + expected + L"\"", [&] {
            // A window that is gone does not end the wait by itself; polling goes on until the
            // process ends or time runs out.
            if (!IsWindow(window)) return false;
            // A thread that is busy now (or slow under load) is asked again.
            std::optional<std::wstring> text = answeredText(window);
            answered = text.has_value();
            if (text) last = *text;
            return answered && last == expected;
        });
    } catch (const UiError& e) {
        throw UiError(std::string(e.what()) + " (last seen: \"" + narrow(last) + "\"" +
                      (answered ? ")" : "; no answer to the last question)"));
    }
}

BarState progressBar(HWND bar, milliseconds answerTimeout) {
    struct Question {
        UINT message;
        WPARAM w;
        DWORD_PTR answer = 0;
        bool answered = false;
    };
    // PBM_GETRANGE gives the low limit for TRUE and the high limit for FALSE. The results below
    // are picked by index, so this order must stay.
    Question questions[] = {{PBM_GETRANGE, TRUE}, {PBM_GETRANGE, FALSE}, {PBM_GETPOS, 0}};
    // Asked all at once, so that one round of the program's message
    // processing answers all three: a program that lets messages through
    // only now and then may be gone before a second round.
    std::vector<std::thread> askers;
    // Each thread writes to its own entry through a reference, so no lock is needed, but
    // `questions` has to outlive the threads.
    for (Question& q : questions)
        askers.emplace_back([bar, answerTimeout, &q] {
            q.answered = SendMessageTimeoutW(bar, q.message, q.w, 0, SMTO_ABORTIFHUNG,
                                             static_cast<UINT>(answerTimeout.count()), &q.answer) != 0;
        });
    // All threads are joined before any failure is thrown, because destroying a thread that is
    // still joinable ends the whole test program.
    for (auto& t : askers) t.join();
    for (const Question& q : questions)
        if (!q.answered) fail(L"the progress bar does not answer");
    // The answer is wider than the control's 32-bit value. Going through LONG restores the sign:
    // 0xFFFFFFFF becomes -1.
    auto value = [](const Question& q) { return static_cast<int>(static_cast<LONG>(q.answer)); };
    return BarState{value(questions[0]), value(questions[1]), value(questions[2])};
}

void setProgressPosition(HWND bar, int position) {
    DWORD_PTR previous = 0;
    // The return value tells whether the bar answered; the old position goes to `previous`, where
    // 0 is an ordinary answer.
    if (!SendMessageTimeoutW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0, SMTO_ABORTIFHUNG,
                             kSendTimeoutMs, &previous))
        fail(L"the progress bar does not answer");
}

SIZE clientSize(HWND window) {
    makeProcessDpiAware();
    RECT r{};
    if (!GetClientRect(window, &r)) fail(lastErrorText(L"GetClientRect"));
    return SIZE{r.right - r.left, r.bottom - r.top};
}

MessageBoxInfo readMessageBox(HWND dialog) {
    MessageBoxInfo info;
    info.window = dialog;
    info.title = storedText(dialog);
    // The first static control with text that is not an icon becomes the message, and the visible
    // buttons are listed in enumeration order. A control that does not answer makes the whole read
    // throw, which waitForMessageBox() uses to try again.
    for (HWND c : children(dialog)) {
        std::wstring cls = className(c);
        if (equalsIgnoreCase(cls, L"Button")) {
            // The system's box template has every kind of button and hides
            // the ones not asked for.
            if (IsWindowVisible(c)) info.buttons.push_back(withoutMnemonic(windowText(c)));
        } else if (equalsIgnoreCase(cls, L"Static") && info.text.empty()) {
            // The icon is a static control too, but one without text.
            if ((GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) info.text = windowText(c);
        }
    }
    DWORD_PTR def = 0;
    // The low word is a button id only if the high word says DC_HASDEFID. Otherwise defaultButton
    // keeps its initial value.
    if (SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &def) &&
        HIWORD(def) == DC_HASDEFID)
        info.defaultButton = LOWORD(def);
    return info;
}

std::optional<MessageBoxInfo> findMessageBox(DWORD pid) {
    auto w = findWindow(pid, WindowQuery{kDialogClass, std::nullopt, true});
    if (!w) return std::nullopt;
    return readMessageBox(*w);
}

MessageBoxInfo waitForMessageBox(const Process& p, milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    HWND w = waitForWindow(p, WindowQuery{kDialogClass, std::nullopt, true}, timeout);
    // The box may be made visible before its controls have their texts.
    std::this_thread::sleep_for(milliseconds{50});
    // Under load a new box's thread may not answer at first: it is asked
    // again within what is left of the timeout.
    const auto left = timeout - std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
    std::optional<MessageBoxInfo> info;
    // The time left can be negative: with a timeout of 1000 ms, a box found after 980 and a pause
    // of 50 leave -30. Raised to 0, it still allows one attempt.
    pollUntil(p, std::max(left, milliseconds{0}), L"the box's texts", [&] {
        try {
            // When the read throws, nothing is assigned, so `info` stays empty and the loop asks
            // again.
            info = readMessageBox(w);
        } catch (const UiError&) {
        }
        return info.has_value();
    });
    return *info;
}

namespace {
void click(HWND button) {
    // Posted: the box ends its modal loop in answer, and a sent message
    // would wait on a thread that is busy closing windows.
    if (!PostMessageW(button, BM_CLICK, 0, 0)) fail(lastErrorText(L"PostMessageW(BM_CLICK)"));
}
}  // namespace

void pressButton(HWND dialog, const std::wstring& label) {
    // The label is compared exactly, case included, after the ampersand is removed: "Yes" finds
    // "&Yes". Hidden buttons are passed over, so one the user cannot see is not pressed.
    for (HWND c : children(dialog)) {
        if (equalsIgnoreCase(className(c), L"Button") && IsWindowVisible(c) &&
            withoutMnemonic(windowText(c)) == label) {
            click(c);
            return;
        }
    }
    fail(L"no button \"" + label + L"\" in the box");
}

void pressButton(HWND dialog, int id) { click(child(dialog, id)); }

void dismissBox(const Process& p, HWND dialog, int id, milliseconds timeout) {
    // A click that reaches the box while it is still being set up can be
    // lost (seen under load), so it is repeated until the box is gone.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto nextClick = std::chrono::steady_clock::now();
    // A hidden box or an ended process counts as dismissed too.
    while (IsWindow(dialog) && IsWindowVisible(dialog) && p.running()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) fail(L"timed out waiting for the box to go away");
        if (now >= nextClick) {
            // Posted directly and not through click(), which would throw if the box vanished just
            // before the post. The loop condition notices that case by itself.
            if (HWND button = GetDlgItem(dialog, id)) PostMessageW(button, BM_CLICK, 0, 0);
            // Looking every 10 ms but clicking once a second: a timeout of 2500 ms allows clicks
            // at about 0, 1000 and 2000 ms.
            nextClick = now + milliseconds{1000};
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Returns once the request is queued. The caller has to wait separately for the window to close.
void closeWindow(HWND window) {
    if (!PostMessageW(window, WM_CLOSE, 0, 0)) fail(lastErrorText(L"PostMessageW(WM_CLOSE)"));
}

std::string toString(Rgb c) {
    // The longest result, "RGB(255,255,255)", takes 16 characters and a NUL.
    char text[32];
    std::snprintf(text, sizeof text, "RGB(%u,%u,%u)", c.r, c.g, c.b);
    return text;
}

Rgb Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw UiError("pixel (" + std::to_string(x) + "," + std::to_string(y) + ") outside a " +
                      std::to_string(width_) + "x" + std::to_string(height_) + " picture");
    std::uint32_t px = pixels_[static_cast<std::size_t>(y) * width_ + x];
    // A pixel is stored as 0x00RRGGBB, and the casts keep the lowest byte: 0x00123456 gives 0x12,
    // 0x34 and 0x56.
    return Rgb{static_cast<std::uint8_t>(px >> 16), static_cast<std::uint8_t>(px >> 8),
               static_cast<std::uint8_t>(px)};
}

void Picture::saveBmp(const std::wstring& path) const {
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width_) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height_);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // The two headers take 14 + 40 = 54 bytes, so a 2x2 picture with rows of 8 bytes makes a file
    // of 70.
    file.bfSize = file.bfOffBits + imageBytes;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width_;
    info.biHeight = height_;  // positive: bottom row first
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = imageBytes;

    std::vector<char> bytes;
    bytes.reserve(file.bfSize);
    auto append = [&bytes](const void* data, std::size_t size) {
        const char* p = static_cast<const char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    append(&file, sizeof file);
    append(&info, sizeof info);
    // One buffer serves all rows. The pixel loop does not touch the padding at its end, so that
    // stays zero.
    std::vector<char> row(rowBytes, 0);
    // Rows are kept top first in memory, so they are walked backwards to match the positive
    // biHeight.
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            Rgb c = at(x, y);
            row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<char>(c.b);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>(c.g);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(c.r);
        }
        append(row.data(), row.size());
    }
    Handle out(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) fail(lastErrorText(L"CreateFileW") + L" for " + path);
    DWORD written = 0;
    if (!WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        fail(lastErrorText(L"WriteFile") + L" for " + path);
}

Picture captureClient(HWND window) {
    makeProcessDpiAware();
    RECT r{};
    if (!GetClientRect(window, &r)) fail(lastErrorText(L"GetClientRect"));
    POINT origin{0, 0};
    // GetClientRect starts at 0,0, but grab() wants screen coordinates. With the origin at
    // (120,150), a 640x320 client area becomes (120,150)-(760,470).
    ClientToScreen(window, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return grab(r);
}

Picture captureScreen(RECT area) {
    makeProcessDpiAware();
    return grab(area);
}

Picture captureWindow(HWND window) {
    makeProcessDpiAware();
    RECT r{};
    // Already in screen coordinates and including the frame and title bar, so it needs no shift,
    // unlike captureClient().
    if (!GetWindowRect(window, &r)) fail(lastErrorText(L"GetWindowRect"));
    return grab(r);
}

}  // namespace sfx::ui
