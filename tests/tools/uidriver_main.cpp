// uidriver: watches a GUI program like a user sitting in front of it and
// writes down what it shows (captions, status line, progress bar, message
// boxes), answering every box with its first button (OK), until the program
// ends. Used by the demo; the GUI tests use the library directly.
//
//   uidriver run [OPTIONS] EXE [ARGS...]
//   uidriver attach [OPTIONS] PID
//   uidriver window-shot [--timeout SECONDS] CLASS FILE.bmp
//
// --screenshot FILE.bmp   the last state shown (window and boxes), as BMP
// --extraction-screenshot FILE.bmp
//                         the window while it unpacks (an entry's name on
//                         the status line, the bar about half way), as BMP
// --timeout SECONDS       give up and end the program (default 180)
// --close-when-idle SECS  close the main window when nothing has changed
//                         for that long, as a user would (default: never)
// --cwd DIR               working directory of the started program
//
// window-shot waits for a shown window of that class, of any program, and
// saves a picture of its client area.
//
// The exit code is the program's own, or 2 when the driver failed.
#include "ui_driver.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace sfx::ui;

namespace {

constexpr int kIdStatus = 101;
constexpr int kIdBar = 102;
constexpr wchar_t kMainClass[] = L"TFrmMain";
constexpr wchar_t kInitialStatus[] = L"Paket kopieren...";
constexpr wchar_t kFinalStatus[] = L"Entpacken beendet. Starte Setup...";

// Box texts span lines; the trace keeps one event per line.
std::string oneLine(const std::wstring& text) {
    std::string out;
    for (char c : narrow(text)) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

class Trace {
public:
    void event(const std::string& what) {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        std::printf("[%6.2fs] %s\n", seconds, what.c_str());
        std::fflush(stdout);
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

struct Options {
    std::wstring screenshot;
    std::wstring extractionScreenshot;
    std::wstring cwd;
    int timeoutSeconds = 180;
    int idleCloseSeconds = 0;
    std::vector<std::wstring> rest;
};

// Only the screen area the program draws on: the main window's client area
// and any box. Without a window manager nothing draws the frames, and the
// rest of an Xvfb screen is plain black.
std::optional<Picture> pictureOf(const Process& p) {
    RECT all{};
    for (HWND w : topLevelWindows(p.id(), WindowQuery{})) {
        RECT r{};
        if (className(w) == kMainClass) {
            GetClientRect(w, &r);
            POINT origin{0, 0};
            ClientToScreen(w, &origin);
            OffsetRect(&r, origin.x, origin.y);
        } else {
            GetWindowRect(w, &r);
        }
        UnionRect(&all, &all, &r);
    }
    if (IsRectEmpty(&all)) return std::nullopt;
    return captureScreen(all);
}

int watch(const Process& p, const Options& o) {
    Trace trace;
    trace.event("started, pid " + std::to_string(p.id()));
    std::wstring shownCaption, status;
    std::optional<BarState> bar;
    int barTenth = -1;
    bool mainSeen = false;
    std::set<HWND> answered;
    std::optional<Picture> lastPicture;
    std::optional<Picture> extractionPicture;
    bool extractionHalfWay = false;
    std::optional<std::chrono::steady_clock::time_point> extractionDue;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.timeoutSeconds);
    auto lastChange = std::chrono::steady_clock::now();
    bool closeAsked = false;
    std::optional<std::chrono::steady_clock::time_point> pictureDue;
    bool timedOut = false;

    while (p.running()) {
        auto now = std::chrono::steady_clock::now();
        if (now > deadline) {
            trace.event("timed out; ending the program");
            p.terminate();
            timedOut = true;
            break;
        }
        if (o.idleCloseSeconds > 0 && !closeAsked &&
            now - lastChange > std::chrono::seconds(o.idleCloseSeconds)) {
            if (auto main = findWindow(p.id(), WindowQuery{kMainClass, std::nullopt, true})) {
                trace.event("nothing changed for " + std::to_string(o.idleCloseSeconds) +
                            " s: closing the window");
                closeWindow(*main);
                closeAsked = true;
            }
        }
        bool changed = false;
        try {
            if (auto main = findWindow(p.id(), WindowQuery{kMainClass, std::nullopt, true})) {
                if (!mainSeen) {
                    mainSeen = true;
                    changed = true;
                    SIZE s = clientSize(*main);
                    trace.event("main window shown, client area " + std::to_string(s.cx) + "x" +
                                std::to_string(s.cy));
                }
                std::wstring c = storedText(*main);
                if (c != shownCaption) {
                    shownCaption = c;
                    changed = true;
                    trace.event("caption: \"" + narrow(c) + "\"");
                }
                std::wstring st = storedText(child(*main, kIdStatus));
                if (st != status) {
                    status = st;
                    changed = true;
                    trace.event("status: \"" + narrow(st) + "\"");
                }
                // Briefly: while the program sleeps or inflates, the labels above
                // can still be read, and they matter more.
                std::optional<BarState> read;
                try {
                    read = progressBar(child(*main, kIdBar), std::chrono::milliseconds(150));
                } catch (const UiError&) {
                }
                // Every tenth of the way is enough to follow the bar.
                if (read) {
                    const BarState& b = *read;
                    int range = b.maximum - b.minimum;
                    int tenth = range > 0 ? static_cast<int>(10LL * (b.position - b.minimum) / range) : 0;
                    if (!bar || bar->maximum != b.maximum || bar->minimum != b.minimum ||
                        tenth != barTenth) {
                        bar = b;
                        barTenth = tenth;
                        changed = true;
                        trace.event("bar: " + std::to_string(b.position) + " of " +
                                    std::to_string(b.minimum) + ".." + std::to_string(b.maximum));
                    }
                }
            }
            if (auto box = findMessageBox(p.id()); box && !answered.count(box->window)) {
                answered.insert(box->window);
                lastChange = std::chrono::steady_clock::now();
                std::string buttons;
                for (auto& b : box->buttons) buttons += " [" + narrow(b) + "]";
                trace.event("box \"" + narrow(box->title) + "\": \"" + oneLine(box->text) + "\"" + buttons);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let it paint
                if (auto pic = pictureOf(p)) lastPicture = std::move(pic);
                std::wstring press = box->buttons.empty() ? L"" : box->buttons.front();
                for (auto& b : box->buttons)
                    if (b == L"OK") press = b;
                if (!press.empty()) {
                    trace.event("pressing [" + narrow(press) + "]");
                    pressButton(box->window, press);
                } else {
                    closeWindow(box->window);
                }
                continue;
            }
            if (changed) {
                lastChange = std::chrono::steady_clock::now();
                // A moment later, so that the program has painted the change.
                pictureDue = lastChange + std::chrono::milliseconds(40);
            }
            if (pictureDue && std::chrono::steady_clock::now() >= *pictureDue) {
                pictureDue.reset();
                if (auto pic = pictureOf(p)) lastPicture = std::move(pic);
            }
            // An entry on the status line: the extraction is under way. Its
            // pictures are not put off by the next entry, and the one nearest
            // half way through the entries is kept.
            const bool entry = !status.empty() && status != kInitialStatus && status != kFinalStatus;
            if (entry && !extractionHalfWay && !extractionDue)
                extractionDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
            if (extractionDue && std::chrono::steady_clock::now() >= *extractionDue) {
                extractionDue.reset();
                if (entry) {
                    if (auto pic = pictureOf(p)) {
                        extractionPicture = std::move(pic);
                        extractionHalfWay = bar && bar->maximum > 0 && 2 * bar->position >= bar->maximum;
                    }
                }
            }
        } catch (const UiError& e) {
            // A window that went away or a thread busy inflating: look again.
            (void)e;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    DWORD code = 2;
    if (!timedOut) {
        code = p.exitCode(std::chrono::milliseconds(5000));
        trace.event("exit code " + std::to_string(code));
    }
    if (!o.screenshot.empty()) {
        if (lastPicture) {
            lastPicture->saveBmp(o.screenshot);
            trace.event("screenshot of the last state shown: " + narrow(o.screenshot));
        } else {
            trace.event("no window was shown: no screenshot");
        }
    }
    if (!o.extractionScreenshot.empty()) {
        if (extractionPicture) {
            extractionPicture->saveBmp(o.extractionScreenshot);
            trace.event("screenshot during the extraction: " + narrow(o.extractionScreenshot));
        } else {
            trace.event("no extraction was seen: no screenshot of it");
        }
    }
    return static_cast<int>(code);
}

struct ClassSearch {
    const wchar_t* name;
    HWND found = nullptr;
};

BOOL CALLBACK findShownClass(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ClassSearch*>(param);
    if (IsWindowVisible(window) && className(window) == search->name) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int windowShot(const std::wstring& windowClass, const std::wstring& file, int timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    ClassSearch search{windowClass.c_str()};
    while (search.found == nullptr) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "uidriver: no window of class %s\n", narrow(windowClass).c_str());
            return 1;
        }
        EnumWindows(&findShownClass, reinterpret_cast<LPARAM>(&search));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    captureClient(search.found).saveBmp(file);
    return 0;
}

int usage() {
    std::fputs(
        "usage: uidriver run [OPTIONS] EXE [ARGS...]\n"
        "       uidriver attach [OPTIONS] PID\n"
        "       uidriver window-shot [--timeout SECONDS] CLASS FILE.bmp\n"
        "options: --screenshot FILE.bmp, --extraction-screenshot FILE.bmp, --timeout SECONDS,\n"
        "         --close-when-idle SECONDS, --cwd DIR\n",
        stderr);
    return 2;
}

std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    return L"\"" + arg + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) return usage();
    std::wstring command = argv[1];
    Options o;
    int i = 2;
    for (; i < argc; ++i) {
        std::wstring a = argv[i];
        if (a == L"--screenshot" && i + 1 < argc) o.screenshot = argv[++i];
        else if (a == L"--extraction-screenshot" && i + 1 < argc) o.extractionScreenshot = argv[++i];
        else if (a == L"--cwd" && i + 1 < argc) o.cwd = argv[++i];
        else if (a == L"--timeout" && i + 1 < argc) o.timeoutSeconds = _wtoi(argv[++i]);
        else if (a == L"--close-when-idle" && i + 1 < argc) o.idleCloseSeconds = _wtoi(argv[++i]);
        else break;
    }
    for (; i < argc; ++i) o.rest.push_back(argv[i]);
    try {
        if (command == L"run" && !o.rest.empty()) {
            std::wstring args;
            for (std::size_t k = 1; k < o.rest.size(); ++k) args += (k > 1 ? L" " : L"") + quoted(o.rest[k]);
            Process p = Process::start(o.rest[0], args, o.cwd);
            ProcessGuard guard(p);
            return watch(p, o);
        }
        if (command == L"window-shot" && o.rest.size() == 2) return windowShot(o.rest[0], o.rest[1], o.timeoutSeconds);
        if (command == L"attach" && o.rest.size() == 1) {
            Process p = Process::attach(static_cast<DWORD>(_wtoi(o.rest[0].c_str())));
            return watch(p, o);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uidriver: %s\n", e.what());
        return 2;
    }
    return usage();
}
