// The running installer as a screen reader in another process sees it:
// the bar's accessible object read while the entries are unpacked, its
// value-change events counted by an out-of-context hook, the object still
// held after the installer has gone, and the accessibility library, which
// the installer maps only once a client asks, from the system folder.
#include <oleacc.h>
#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <set>
#include <thread>

#include "packed_run.h"

namespace sfx::gui {
namespace {

constexpr int kIdLogo = 104;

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

// One reference to a client's object.
class Accessible {
public:
    explicit Accessible(HWND window) {
        if (AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(&object_)) != S_OK)
            object_ = nullptr;
    }
    ~Accessible() {
        if (object_ != nullptr) object_->Release();
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    explicit operator bool() const { return object_ != nullptr; }
    HRESULT role(LONG& role) const { return integer(&IAccessible::get_accRole, role); }
    HRESULT state(LONG& state) const { return integer(&IAccessible::get_accState, state); }
    HRESULT name(std::wstring& name) const { return text(&IAccessible::get_accName, name); }
    HRESULT value(std::wstring& value) const { return text(&IAccessible::get_accValue, value); }
    HRESULT description(std::wstring& text) const { return this->text(&IAccessible::get_accDescription, text); }

private:
    static VARIANT self() {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        return self;
    }
    HRESULT integer(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), LONG& result) const {
        VARIANT answer{};
        const HRESULT hr = (object_->*get)(self(), &answer);
        result = answer.vt == VT_I4 ? answer.lVal : -1;
        return hr;
    }
    HRESULT text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), std::wstring& result) const {
        BSTR answer = nullptr;
        const HRESULT hr = (object_->*get)(self(), &answer);
        result = answer != nullptr ? std::wstring(answer, SysStringLen(answer)) : std::wstring();
        SysFreeString(answer);
        return hr;
    }

    IAccessible* object_ = nullptr;
};

// The value-change events of one process's bar, as an out-of-context hook
// gets them: delivered whenever this thread takes its messages.
struct ValueEvents {
    static inline int count = 0;
    static inline int afterTheEnd = 0;
    static inline bool ended = false;
    static inline HWND bar = nullptr;

    static void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (event != EVENT_OBJECT_VALUECHANGE || object != OBJID_CLIENT || child != CHILDID_SELF) return;
        if (bar != nullptr && window != bar) return;
        ++count;
        if (ended) ++afterTheEnd;
    }
};

void takeMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

std::optional<int> percentOf(const std::wstring& value) {
    if (value.size() < 2 || value.size() > 4 || value.back() != L'%') return std::nullopt;
    int percent = 0;
    for (std::size_t i = 0; i + 1 < value.size(); ++i) {
        if (value[i] < L'0' || value[i] > L'9') return std::nullopt;
        percent = percent * 10 + (value[i] - L'0');
    }
    return percent <= 100 ? std::optional<int>(percent) : std::nullopt;
}

// The full path of every module the process has mapped whose file name is
// `name` (compared without regard to case).
std::vector<std::wstring> modulesNamed(DWORD pid, const std::wstring& name) {
    ui::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid));
    if (!snapshot) throw ui::UiError("no module list of the stub");
    std::vector<std::wstring> found;
    MODULEENTRY32W module{};
    module.dwSize = sizeof(module);
    for (BOOL more = Module32FirstW(snapshot.get(), &module); more; more = Module32NextW(snapshot.get(), &module)) {
        if (lstrcmpiW(module.szModule, name.c_str()) == 0) found.emplace_back(module.szExePath);
    }
    return found;
}

std::wstring folderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

using AccessibilityRun = PackedStubTest;

TEST_F(AccessibilityRun, TheAccessibilityLibraryIsMappedOnlyWhenAClientAsksAndFromTheSystemFolder) {
    ComApartment apartment;
    const std::wstring target = stubFolder() + L"Ziel";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    // A copy planted beside the installer, where a plain search would look first.
    wchar_t system[MAX_PATH] = {};
    wchar_t wow64[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    GetSystemWow64DirectoryW(wow64, MAX_PATH);
    ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\oleacc.dll").c_str(), (stubFolder() + L"oleacc.dll").c_str(), TRUE));
    ui::Process p = startExe(usePackage(L"many-entries"), L"\"" + target + L"\\\"");
    ui::ProcessGuard guard(p);
    const HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    // The window is up and painted: nobody has asked it yet.
    ui::progressBar(ui::child(main, kIdBar));
    EXPECT_TRUE(modulesNamed(p.id(), L"oleacc.dll").empty());

    {
        Accessible logo(ui::child(main, kIdLogo));
        ASSERT_TRUE(logo);
    }
    const std::vector<std::wstring> mapped = modulesNamed(p.id(), L"oleacc.dll");
    ASSERT_EQ(mapped.size(), 1u);
    // A 32-bit process on 64-bit Windows has its system DLLs from the WOW64 folder.
    const std::wstring folder = folderOf(mapped.front());
    EXPECT_TRUE(lstrcmpiW(folder.c_str(), system) == 0 || lstrcmpiW(folder.c_str(), wow64) == 0)
        << narrow(mapped.front());
    EXPECT_EQ(endRun(p), 0u);
}

TEST_F(AccessibilityRun, AScreenReaderInAnotherProcessHearsTheBarRiseTo100Percent) {
    ComApartment apartment;
    const std::wstring target = stubFolder() + L"Ziel";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    ui::Process p = startExe(usePackage(L"many-entries"), L"\"" + target + L"\\\"");
    ui::ProcessGuard guard(p);

    ValueEvents::count = ValueEvents::afterTheEnd = 0;
    ValueEvents::ended = false;
    ValueEvents::bar = nullptr;
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                               &ValueEvents::onEvent, p.id(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const HWND main = ui::waitForWindow(p, mainWindow(), kFirstWindowTimeout);
    const HWND bar = ui::child(main, kIdBar);
    const HWND status = ui::child(main, kIdStatus);
    ValueEvents::bar = bar;

    // From the first entry on.
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    while (p.running() && ui::storedText(status) == kInitialStatus) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run does not start unpacking";
        takeMessages();
        std::this_thread::sleep_for(2ms);
    }
    std::optional<Accessible> object;
    object.emplace(bar);
    ASSERT_TRUE(*object) << "no accessible object for the bar";
    {
        Accessible logo(ui::child(main, kIdLogo));
        ASSERT_TRUE(logo);
        LONG role = 0;
        std::wstring name;
        EXPECT_EQ(logo.role(role), S_OK);
        EXPECT_EQ(role, ROLE_SYSTEM_GRAPHIC);
        EXPECT_EQ(logo.name(name), S_OK);
        EXPECT_EQ(name, L"Horalith.App");
    }
    LONG role = 0, state = 0;
    EXPECT_EQ(object->role(role), S_OK);
    EXPECT_EQ(role, ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(object->state(state), S_OK);
    EXPECT_EQ(state & STATE_SYSTEM_READONLY, STATE_SYSTEM_READONLY);

    // Read on until the stub has gone; every answer is a percentage, and
    // while the entries are unpacked, it only rises.
    std::vector<int> percentages;
    std::set<std::wstring> names;
    std::set<std::wstring> descriptions;
    std::wstring value;
    std::wstring name;
    std::wstring description;
    HRESULT lastAnswer = S_OK;
    while (true) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run does not end";
        takeMessages();
        const bool finalShown = ui::storedText(status) == kFinalStatus;
        // A folder entry leaves the status line empty: a description answered with S_FALSE.
        if ((lastAnswer = object->value(value)) != S_OK || FAILED(lastAnswer = object->name(name)) ||
            FAILED(lastAnswer = object->description(description)))
            break;
        const std::optional<int> percent = percentOf(value);
        ASSERT_TRUE(percent) << "value \"" << narrow(value) << "\"";
        if (percentages.empty() || percentages.back() != *percent) percentages.push_back(*percent);
        names.insert(name);
        descriptions.insert(description);
        if (finalShown && !ValueEvents::ended) {
            // The bar stands full for the final pause: nothing moves it now.
            EXPECT_EQ(value, L"100%");
            takeMessages();
            ValueEvents::ended = true;
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(p.exitCode(kExitTimeout), 0u) << "the last answer was " << std::hex << lastAnswer;
    // Events still on their way.
    for (int i = 0; i < 20; ++i) {
        takeMessages();
        std::this_thread::sleep_for(10ms);
    }
    UnhookWinEvent(hook);

    ASSERT_FALSE(percentages.empty()) << "the last answer was " << std::hex << lastAnswer;
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end())) << testing::PrintToString(percentages);
    EXPECT_EQ(percentages.back(), 100) << "the last answer was " << std::hex << lastAnswer;
    EXPECT_GE(percentages.size(), 2u) << "the client saw the bar at one value only";
    // Named by the phase, then the final text; described by the status line's entry names.
    EXPECT_EQ(names, (std::set<std::wstring>{L"Dateien entpacken...", kFinalStatus}));
    EXPECT_TRUE(std::any_of(descriptions.begin(), descriptions.end(),
                            [](const std::wstring& d) { return d.rfind(L"datei", 0) == 0; }))
        << "no entry name among " << descriptions.size() << " descriptions";

    // One event per new percentage: the bar fills twice a run (the inflated
    // bytes, then the entries), each time through at most 101 of them; none
    // once it stands full at the end.
    EXPECT_GE(ValueEvents::count, 1);
    EXPECT_LE(ValueEvents::count, 2 * 101);
    EXPECT_EQ(ValueEvents::afterTheEnd, 0);

    // The object outlived the installer: its calls fail, and nothing else.
    LONG after = 0;
    EXPECT_TRUE(FAILED(object->role(after)));
    object.reset();
}

}  // namespace
}  // namespace sfx::gui
