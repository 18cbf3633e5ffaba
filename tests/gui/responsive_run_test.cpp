// A whole run of a package that takes seconds to inflate and holds one
// large entry, watched from this process as the system and a screen reader
// watch it: the window answers throughout, a screen reader hears each
// phase by name and the end at 100 %, and what the window is sent while it
// works (a close request, a repaint, an accessibility client, the timer's
// message) neither starts nor stops anything.
#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "packed_run.h"

namespace sfx::gui {
namespace {

using Clock = std::chrono::steady_clock;

const std::wstring kInflationPhase = L"Paket kopieren...";
const std::wstring kExtractionPhase = L"Dateien entpacken...";
const std::wstring kLargeEntry = L"gross.bin";
constexpr auto kLongestAnswer = 400ms;

class ComApartment {
public:
    ComApartment() { ok_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    ~ComApartment() {
        if (ok_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool ok_ = false;
};

VARIANT Self() {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// The bar's accessible object as a screen reader holds it.
class BarObject {
public:
    explicit BarObject(HWND bar) {
        if (AccessibleObjectFromWindow(bar, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(&object_)) != S_OK)
            object_ = nullptr;
    }
    ~BarObject() {
        if (object_ != nullptr) object_->Release();
    }
    BarObject(const BarObject&) = delete;
    BarObject& operator=(const BarObject&) = delete;
    explicit operator bool() const { return object_ != nullptr; }

    // False once the object no longer answers (the installer has gone).
    bool read(std::wstring& name, std::wstring& value, std::wstring& description) const {
        return text(&IAccessible::get_accName, name) && text(&IAccessible::get_accValue, value) &&
               text(&IAccessible::get_accDescription, description);
    }

private:
    bool text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), std::wstring& result) const {
        BSTR answer = nullptr;
        const HRESULT hr = (object_->*get)(Self(), &answer);
        result = answer != nullptr ? std::wstring(answer, SysStringLen(answer)) : std::wstring();
        SysFreeString(answer);
        return SUCCEEDED(hr);
    }
    IAccessible* object_ = nullptr;
};

// Pings the window every 20 ms from a thread of its own, as the system
// does to find a window that does not respond, and keeps the longest wait
// for an answer by what the status line said when the ping went out.
class Pinger {
public:
    Pinger(HWND main, HWND status) : main_(main), status_(status), thread_([this] { run(); }) {}
    ~Pinger() { stop(); }
    Pinger(const Pinger&) = delete;
    Pinger& operator=(const Pinger&) = delete;

    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Read after stop().
    const std::map<std::wstring, Clock::duration>& longest() const { return longest_; }
    long pings() const { return pings_; }

private:
    void run() {
        while (!done_ && IsWindow(main_)) {
            const std::wstring status = ui::storedText(status_);
            const auto start = Clock::now();
            DWORD_PTR result = 0;
            const LRESULT answered = SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
            const auto waited = Clock::now() - start;
            if (answered == 0 && !IsWindow(main_)) break;  // gone while it was asked
            ++pings_;
            Clock::duration& longest = longest_[status];
            longest = std::max(longest, waited);
            std::this_thread::sleep_until(start + 20ms);
        }
    }

    HWND main_;
    HWND status_;
    std::atomic<bool> done_{false};
    std::map<std::wstring, Clock::duration> longest_;
    long pings_ = 0;
    std::thread thread_;
};

// The bar's name-change events, as an out-of-context hook gets them.
struct NameEvents {
    static inline int count = 0;
    static inline HWND bar = nullptr;
    static void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (event == EVENT_OBJECT_NAMECHANGE && window == bar && object == OBJID_CLIENT && child == CHILDID_SELF)
            ++count;
    }
};

void takeMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

std::string describeWaits(const std::map<std::wstring, Clock::duration>& longest) {
    std::string text;
    for (const auto& [status, waited] : longest)
        text += "\"" + narrow(status) + "\" " +
                std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()) + " ms; ";
    return text;
}

using ResponsiveRun = PackedStubTest;

TEST_F(ResponsiveRun, TheWindowAnswersThroughoutAndAScreenReaderHearsEachPhaseAndTheEnd) {
    ComApartment apartment;
    const std::wstring target = stubFolder() + L"Ziel";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    ui::Process p = startExe(usePackage(L"slow"), L"\"" + target + L"\\\"");
    ui::ProcessGuard guard(p);
    const HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    const HWND bar = ui::child(main, kIdBar);
    const HWND status = ui::child(main, kIdStatus);
    NameEvents::count = 0;
    NameEvents::bar = bar;
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr,
                                               &NameEvents::onEvent, p.id(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    Pinger pinger(main, status);
    BarObject object(bar);
    ASSERT_TRUE(object) << "no accessible object for the bar";

    // Read as a screen reader reads, until the installer has gone: each
    // name with the values it was read with.
    std::map<std::wstring, std::vector<std::wstring>> valuesByName;
    std::vector<std::wstring> descriptions;
    const auto deadline = Clock::now() + kRunTimeout;
    std::wstring name, value, description;
    while (object.read(name, value, description)) {
        ASSERT_LT(Clock::now(), deadline) << "the run does not end";
        std::vector<std::wstring>& values = valuesByName[name];
        if (values.empty() || values.back() != value) values.push_back(value);
        if (descriptions.empty() || descriptions.back() != description) descriptions.push_back(description);
        takeMessages();
        std::this_thread::sleep_for(5ms);
    }
    pinger.stop();
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u);
    for (int i = 0; i < 20; ++i) {
        takeMessages();
        std::this_thread::sleep_for(10ms);
    }
    UnhookWinEvent(hook);

    // Never a wait the system would take for a window that hangs.
    ASSERT_FALSE(pinger.longest().empty());
    for (const auto& [during, waited] : pinger.longest())
        EXPECT_LT(waited, kLongestAnswer) << "while the status line said \"" << narrow(during) << "\"; "
                                          << describeWaits(pinger.longest());
    // The copy of the package and of its large entry were watched as they went.
    EXPECT_TRUE(pinger.longest().count(kInflationPhase)) << describeWaits(pinger.longest());
    EXPECT_TRUE(pinger.longest().count(kLargeEntry)) << describeWaits(pinger.longest());

    // Both phases by name, each read on its way and not only at its ends,
    // and the end: 100 % under the final status, before the window went.
    for (const std::wstring& phase : {kInflationPhase, kExtractionPhase}) {
        ASSERT_TRUE(valuesByName.count(phase)) << "never read the phase \"" << narrow(phase) << "\"";
    }
    const std::vector<std::wstring>& inflating = valuesByName[kInflationPhase];
    EXPECT_TRUE(std::any_of(inflating.begin(), inflating.end(),
                            [](const std::wstring& v) { return v != L"0%" && v != L"100%"; }))
        << "the inflation was read at " << testing::PrintToString(narrow(inflating.front())) << " only";
    ASSERT_TRUE(valuesByName.count(kFinalStatus)) << "the final status was never read";
    EXPECT_EQ(valuesByName[kFinalStatus], std::vector<std::wstring>{L"100%"});
    // The status line describes the entries, the large one among them.
    EXPECT_NE(std::find(descriptions.begin(), descriptions.end(), kLargeEntry), descriptions.end());
    // One name change per new phase, none per entry.
    EXPECT_EQ(NameEvents::count, 2);
}

// What the window is sent while it works, as other programs and the user may send it.
struct Sent {
    bool close = false, paint = false, timer = false, object = false;
};

Sent sendWhileWorking(HWND main, HWND bar) {
    Sent sent;
    DWORD_PTR result = 0;
    sent.close = SendMessageTimeoutW(main, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    sent.paint = SendMessageTimeoutW(main, WM_PAINT, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
    {
        BarObject object(bar);
        std::wstring name, value, description;
        sent.object = object && object.read(name, value, description);
    }
    sent.timer = SendMessageTimeoutW(main, WM_TIMER, 1, 0, SMTO_NORMAL, 5000, &result) != 0;
    return sent;
}

TEST_F(ResponsiveRun, WhatTheWindowIsSentWhileItWorksStartsAndStopsNothing) {
    ComApartment apartment;
    ui::Process p = startExe(usePackage(L"slow"));
    ui::ProcessGuard guard(p);
    const HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    const HWND bar = ui::child(main, kIdBar);
    const HWND status = ui::child(main, kIdStatus);
    const auto deadline = Clock::now() + kRunTimeout;
    const auto awaitWork = [&](const char* what, auto working) {
        while (!working()) {
            if (!p.running() || Clock::now() > deadline) return testing::AssertionFailure() << "never " << what;
            std::this_thread::sleep_for(2ms);
        }
        return testing::AssertionSuccess();
    };
    // Inflating: the run has set its caption, the status line is the first one's, and the bar moves.
    ASSERT_TRUE(awaitWork("inflating", [&] {
        return ui::storedText(main) == kRunCaption && ui::storedText(status) == kInitialStatus &&
               ui::progressBar(bar).position > 0;
    }));
    const Sent inflating = sendWhileWorking(main, bar);
    EXPECT_EQ(ui::storedText(status), kInitialStatus) << "the inflation was over before everything was sent";
    ASSERT_TRUE(awaitWork("copying the large entry", [&] { return ui::storedText(status) == kLargeEntry; }));
    const Sent extracting = sendWhileWorking(main, bar);
    EXPECT_EQ(ui::storedText(status), kLargeEntry) << "the entry was copied before everything was sent";
    for (const Sent& sent : {inflating, extracting}) {
        EXPECT_TRUE(sent.close && sent.paint && sent.timer) << "a message went unanswered";
        EXPECT_TRUE(sent.object) << "the bar's object did not answer";
    }

    // The run went on to its end, once: the window stayed until the final
    // status, one working folder holds the whole package, the process ended as usual.
    const RunRecord record = watchRun(p);
    EXPECT_EQ(record.exitCode, 0u);
    EXPECT_TRUE(record.boxes.empty()) << describe(record.boxes);
    EXPECT_TRUE(record.reachedFinalStatus());
    const std::wstring folder = onlyNewWorkingFolder();
    WIN32_FILE_ATTRIBUTE_DATA large{};
    ASSERT_TRUE(GetFileAttributesExW((folder + kLargeEntry).c_str(), GetFileExInfoStandard, &large));
    EXPECT_EQ(large.nFileSizeLow, 128u << 20);
    EXPECT_EQ(filesIn(folder).count(L"zezuvovevov_setup.bat"), 1u);
}

}  // namespace
}  // namespace sfx::gui
