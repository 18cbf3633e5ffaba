// What accessibility clients read from the progress bar and the logo, the
// bar's value and name events, an object that outlives its window, and the
// colours the controls paint with under high contrast.
#include "app/logic/window_colours.h"
#include "app/ui/high_contrast.h"
#include "app/ui/picture_box.h"
#include "app/ui/smooth_progress_bar.h"
#include "app/ui/window_paint.h"
#include "printed_row.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace sfx {
namespace {

constexpr int kWidth = 202;
constexpr int kHeight = 25;
constexpr int kPictureSide = 40;

// Owns one interface reference.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_ != nullptr) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

VARIANT Self() {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// A BSTR answer as text; `result` gets the call's HRESULT.
std::wstring TextOf(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), IAccessible& object,
                    HRESULT& result) {
    BSTR text = nullptr;
    result = (object.*get)(Self(), &text);
    std::wstring value = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return value;
}

LONG IntegerOf(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), IAccessible& object,
               HRESULT& result) {
    VARIANT answer{};
    result = (object.*get)(Self(), &answer);
    return answer.vt == VT_I4 ? answer.lVal : -1;
}

class AccessibleControlsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        parent_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 30, 40, kWidth,
                                  kHeight + 13 + kPictureSide, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(parent_, nullptr);
        label_ = CreateWindowExW(0, L"STATIC", L"Paket kopieren...", WS_CHILD | WS_VISIBLE, 0, kPictureSide, kWidth,
                                 13, parent_, nullptr, instance, nullptr);
        bar_ = SmoothProgressBar::Create(parent_, 102, instance);
        picture_ = PictureBox::Create(parent_, 104, instance, RGB(1, 119, 215));
        ASSERT_NE(label_, nullptr);
        ASSERT_NE(bar_, nullptr);
        ASSERT_NE(picture_, nullptr);
        MoveWindow(bar_, 0, kPictureSide + 13, kWidth, kHeight, FALSE);
        MoveWindow(picture_, 0, 0, kPictureSide, kPictureSide, FALSE);
        bar().setPhase(u"Paket kopieren...");
        bar().setDescriptionLabel(label_);
    }
    void TearDown() override {
        if (parent_ != nullptr) DestroyWindow(parent_);
        CoUninitialize();
    }

    SmoothProgressBar& bar() { return *SmoothProgressBar::FromHandle(bar_); }
    PictureBox& picture() { return *PictureBox::FromHandle(picture_); }

    static void take(HWND window, ComPtr<IAccessible>& object) {
        ASSERT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(object.out())),
                  S_OK);
        ASSERT_NE(object.get(), nullptr);
    }

    HWND parent_ = nullptr;
    HWND label_ = nullptr;
    HWND bar_ = nullptr;
    HWND picture_ = nullptr;
};

// A text answer as it comes: its result, and whether a string came at all.
struct RawText {
    HRESULT result;
    bool string;
};
RawText RawTextOf(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), IAccessible& object) {
    BSTR text = reinterpret_cast<BSTR>(1);
    const HRESULT result = (object.*get)(Self(), &text);
    const bool string = text != nullptr;
    if (string && text != reinterpret_cast<BSTR>(1)) SysFreeString(text);
    return RawText{result, string};
}

TEST_F(AccessibleControlsTest, TheBarReadsAsAProgressBarNamedByItsPhaseAndDescribedByTheStatusLine) {
    ComPtr<IAccessible> object;
    take(bar_, object);
    HRESULT result = E_FAIL;
    EXPECT_EQ(IntegerOf(&IAccessible::get_accRole, *object.get(), result), ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(IntegerOf(&IAccessible::get_accState, *object.get(), result), STATE_SYSTEM_READONLY);
    EXPECT_EQ(TextOf(&IAccessible::get_accName, *object.get(), result), L"Paket kopieren...");
    EXPECT_EQ(TextOf(&IAccessible::get_accValue, *object.get(), result), L"0%");
    EXPECT_EQ(result, S_OK);
    // A status line that repeats the phase is no description: no text at
    // all, as the system's objects answer, not an empty one.
    const RawText none = RawTextOf(&IAccessible::get_accDescription, *object.get());
    EXPECT_EQ(none.result, S_FALSE);
    EXPECT_FALSE(none.string);
    // A client that leaves the child empty asks for the object itself.
    VARIANT empty{};
    VARIANT role{};
    EXPECT_EQ(object->get_accRole(empty, &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_PROGRESSBAR);

    // The value the bar shows, the name the status line has now.
    struct Step {
        std::int64_t maximum, position;
        const wchar_t* value;
    };
    const Step steps[] = {{100, 42, L"42%"}, {150, 149, L"99%"}, {150, 150, L"100%"}, {0, 0, L"0%"},
                          {std::int64_t{5} << 30, std::int64_t{5} << 29, L"50%"}};
    for (const Step& step : steps) {
        bar().setMaximum(step.maximum);
        bar().setPosition(step.position);
        EXPECT_EQ(TextOf(&IAccessible::get_accValue, *object.get(), result), step.value);
    }
    SendMessageW(bar_, PBM_SETRANGE32, 0, 8);
    SendMessageW(bar_, PBM_SETPOS, 2, 0);
    EXPECT_EQ(TextOf(&IAccessible::get_accValue, *object.get(), result), L"25%");
    // Entry by entry the status line describes it; the name stays the phase's.
    bar().setPhase(u"Dateien entpacken...");
    SetWindowTextW(label_, L"teil0\\datei & mehr.txt");
    EXPECT_EQ(TextOf(&IAccessible::get_accName, *object.get(), result), L"Dateien entpacken...");
    EXPECT_EQ(TextOf(&IAccessible::get_accDescription, *object.get(), result), L"teil0\\datei & mehr.txt");
    EXPECT_EQ(result, S_OK);

    // Where it is on the screen, and that it has no children.
    LONG left = 0, top = 0, width = 0, height = 0;
    EXPECT_EQ(object->accLocation(&left, &top, &width, &height, Self()), S_OK);
    POINT origin{0, 0};
    ClientToScreen(bar_, &origin);
    EXPECT_EQ(left, origin.x);
    EXPECT_EQ(top, origin.y);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    LONG children = -1;
    EXPECT_EQ(object->get_accChildCount(&children), S_OK);
    EXPECT_EQ(children, 0);
    VARIANT hit{};
    EXPECT_EQ(object->accHitTest(origin.x + 5, origin.y + 5, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(object->accHitTest(origin.x - 5, origin.y, &hit), S_FALSE);
    EXPECT_EQ(hit.vt, VT_EMPTY);
    VARIANT child = Self();
    child.lVal = 1;
    EXPECT_EQ(object->get_accRole(child, &role), E_INVALIDARG);

    // Its parent: the standard object of the bar's own window.
    ComPtr<IDispatch> parent;
    ASSERT_EQ(object->get_accParent(parent.out()), S_OK);
    ASSERT_NE(parent.get(), nullptr);
    ComPtr<IAccessible> parentObject;
    ASSERT_EQ(parent->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(parentObject.out())), S_OK);
    HWND parentWindow = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(parentObject.get(), &parentWindow), S_OK);
    EXPECT_EQ(parentWindow, bar_);
}

TEST_F(AccessibleControlsTest, TheLogoReadsAsANamedGraphicWithoutValue) {
    picture().setAccessibleName(u"Horalith.App");
    ComPtr<IAccessible> object;
    take(picture_, object);
    HRESULT result = E_FAIL;
    EXPECT_EQ(IntegerOf(&IAccessible::get_accRole, *object.get(), result), ROLE_SYSTEM_GRAPHIC);
    EXPECT_EQ(TextOf(&IAccessible::get_accName, *object.get(), result), L"Horalith.App");
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(TextOf(&IAccessible::get_accValue, *object.get(), result), L"");
    EXPECT_EQ(result, S_FALSE);
    EXPECT_EQ(IntegerOf(&IAccessible::get_accState, *object.get(), result), STATE_SYSTEM_READONLY);
    // Without a name: no text, not an empty one.
    picture().setAccessibleName(u"");
    const RawText none = RawTextOf(&IAccessible::get_accName, *object.get());
    EXPECT_EQ(none.result, S_FALSE);
    EXPECT_FALSE(none.string);
}

TEST_F(AccessibleControlsTest, OtherObjectIdsGetTheSystemsAnswer) {
    // The controls answer for their client objects only; the window object is the system's.
    for (const LONG id : {OBJID_WINDOW, OBJID_CARET, OBJID_VSCROLL}) {
        EXPECT_EQ(SendMessageW(bar_, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<DWORD>(id))), 0) << id;
        EXPECT_EQ(SendMessageW(picture_, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<DWORD>(id))), 0) << id;
    }
    ComPtr<IAccessible> window;
    ASSERT_EQ(AccessibleObjectFromWindow(bar_, static_cast<DWORD>(OBJID_WINDOW), IID_IAccessible,
                                         reinterpret_cast<void**>(window.out())),
              S_OK);
    HWND owner = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(window.get(), &owner), S_OK);
    EXPECT_EQ(owner, bar_);
}

// A control's data that outlives the control in the test alone: the
// control's end poisons it, so that an object still reading it after the
// window has gone shows at once, instead of reading freed memory as it
// would behind a real control. The controls own the same
// ControlAccessibility beside their data.
class PoisonedSource final : public AccessibleSource {
public:
    long accessibleRole() const override { return touch(ROLE_SYSTEM_PROGRESSBAR); }
    std::u16string accessibleName() const override { return touch(0) ? u"" : u"Teil"; }
    bool accessibleValue(std::u16string& value) const override {
        value = u"1%";
        return touch(1) != 0;
    }
    void poison() { poisoned_ = true; }
    int touchedAfterItsEnd() const { return touched_; }

private:
    long touch(long answer) const {
        if (poisoned_) ++touched_;
        return answer;
    }
    bool poisoned_ = false;
    mutable int touched_ = 0;
};

PoisonedSource* gSource = nullptr;
ControlAccessibility* gAccessibility = nullptr;

LRESULT CALLBACK PoisonedControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETOBJECT && gAccessibility != nullptr) return gAccessibility->answer(wParam, lParam);
    if (message == WM_NCDESTROY && gAccessibility != nullptr) {
        // As the controls go: the accessibility part first, then the data it reads.
        delete gAccessibility;
        gAccessibility = nullptr;
        gSource->poison();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(AccessibleObject, ADestroyedWindowCutsItsObjectOffAtOnceAndTheLastReleaseFreesIt) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &PoisonedControlProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"SfxPoisonedControl";
    RegisterClassExW(&windowClass);
    PoisonedSource source;
    gSource = &source;
    const long before = LiveAccessibleObjects();
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"SfxPoisonedControl", L"", WS_POPUP, 0, 0, 50, 20, nullptr,
                                        nullptr, instance, nullptr);
    ASSERT_NE(window, nullptr);
    gAccessibility = new ControlAccessibility(window, source);
    {
        ComPtr<IAccessible> object;
        ASSERT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(object.out())),
                  S_OK);
        HRESULT result = E_FAIL;
        EXPECT_EQ(TextOf(&IAccessible::get_accName, *object.get(), result), L"Teil");
        EXPECT_EQ(LiveAccessibleObjects(), before + 1);

        DestroyWindow(window);
        for (const auto get : {&IAccessible::get_accRole, &IAccessible::get_accState}) {
            EXPECT_EQ(IntegerOf(get, *object.get(), result), -1);
            EXPECT_EQ(result, RPC_E_DISCONNECTED);
        }
        for (const auto get : {&IAccessible::get_accName, &IAccessible::get_accValue, &IAccessible::get_accDescription}) {
            EXPECT_EQ(TextOf(get, *object.get(), result), L"");
            EXPECT_EQ(result, RPC_E_DISCONNECTED);
        }
        LONG left = 1, top = 1, width = 1, height = 1;
        EXPECT_EQ(object->accLocation(&left, &top, &width, &height, Self()), RPC_E_DISCONNECTED);
        EXPECT_EQ(width, 0);
        IDispatch* parent = reinterpret_cast<IDispatch*>(1);
        EXPECT_EQ(object->get_accParent(&parent), RPC_E_DISCONNECTED);
        EXPECT_EQ(parent, nullptr);
        LONG children = 0;
        EXPECT_EQ(object->get_accChildCount(&children), RPC_E_DISCONNECTED);
        VARIANT hit{};
        EXPECT_EQ(object->accHitTest(0, 0, &hit), RPC_E_DISCONNECTED);
        EXPECT_EQ(source.touchedAfterItsEnd(), 0) << "the object read its control's data after the control had gone";
        // The client's reference keeps the object, cut off, until the client lets go.
        EXPECT_EQ(LiveAccessibleObjects(), before + 1);
    }
    EXPECT_EQ(LiveAccessibleObjects(), before) << "the last Release left the object behind";
    gSource = nullptr;
    CoUninitialize();
}

// Counts the bar's value-change events as a listening client gets them.
int gValueChanges = 0;
HWND gWatchedBar = nullptr;

void CALLBACK CountValueChange(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (event == EVENT_OBJECT_VALUECHANGE && window == gWatchedBar && object == OBJID_CLIENT && child == CHILDID_SELF)
        ++gValueChanges;
}

TEST_F(AccessibleControlsTest, TheBarRaisesAValueChangeForEachNewPercentageOnly) {
    gWatchedBar = bar_;
    gValueChanges = 0;
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                               &CountValueChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const auto pump = [] {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    };
    const auto counted = [&] {
        pump();
        const int count = gValueChanges;
        gValueChanges = 0;
        return count;
    };

    // An inflation's worth of positions, one every 64 KiB of a 100 MiB package.
    constexpr std::int64_t kPackage = std::int64_t{100} << 20;
    bar().setMaximum(kPackage);
    EXPECT_EQ(counted(), 0);  // still 0%
    for (std::int64_t position = 0; position <= kPackage; position += 65536) bar().setPosition(position);
    EXPECT_EQ(counted(), 100);
    bar().setPosition(kPackage);  // the same again, and a repaint
    bar().redraw();
    InvalidateRect(bar_, nullptr, FALSE);
    UpdateWindow(bar_);
    EXPECT_EQ(counted(), 0);

    // The extraction restarts it: down to 0% once, then one event per new
    // percentage, whichever way the bar is moved.
    bar().setPosition(0);
    bar().setMaximum(3);
    EXPECT_EQ(counted(), 1);
    SendMessageW(bar_, PBM_SETPOS, 1, 0);
    SendMessageW(bar_, PBM_SETPOS, 1, 0);
    bar().setPosition(2);
    bar().setPosition(3);
    EXPECT_EQ(counted(), 3);
    UnhookWinEvent(hook);
}

// Colours no theme has, for COLOR_WINDOW, COLOR_WINDOWTEXT and COLOR_HIGHLIGHT.
constexpr COLORREF kWindow = RGB(12, 34, 56);
constexpr COLORREF kWindowText = RGB(200, 180, 20);
constexpr COLORREF kHighlight = RGB(140, 10, 210);

// Those system colours for one test, the old ones given back afterwards.
class DistinctiveSystemColours {
public:
    DistinctiveSystemColours() {
        for (int i = 0; i < 3; ++i) saved_[i] = GetSysColor(kElements[i]);
        const COLORREF colours[3] = {kWindow, kWindowText, kHighlight};
        changed_ = SetSysColors(3, kElements, colours) != FALSE;
    }
    ~DistinctiveSystemColours() {
        if (changed_) SetSysColors(3, kElements, saved_);
    }
    DistinctiveSystemColours(const DistinctiveSystemColours&) = delete;
    DistinctiveSystemColours& operator=(const DistinctiveSystemColours&) = delete;
    bool changed() const { return changed_; }

private:
    static constexpr INT kElements[3] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT};
    COLORREF saved_[3] = {};
    bool changed_ = false;
};

TEST_F(AccessibleControlsTest, HighContrastPaintsInTheSystemsColours) {
    DistinctiveSystemColours system;
    ASSERT_TRUE(system.changed());
    // The switch itself cannot be made here: the colours it leads to are given.
    const WindowColours on = ChooseWindowColours(true, CurrentSystemColours());

    bar().setColours(on);
    bar().setMaximum(4);
    bar().setPosition(1);
    std::vector<COLORREF> row = test::PrintedRow(bar_, kWidth, kHeight, kHeight / 2);
    EXPECT_EQ(row[0], kWindowText);       // the frame
    EXPECT_EQ(row[kWidth], kWindowText);  // its top edge
    EXPECT_EQ(row[1], kHighlight);        // the fill
    EXPECT_EQ(row[50], kHighlight);
    EXPECT_EQ(row[51], kWindow);          // the empty part
    EXPECT_EQ(row[kWidth - 2], kWindow);

    // The logo keeps its pixels, over the window colour.
    RgbaImage logo;
    logo.width = 2;
    logo.height = 1;
    logo.pixels = {255, 0, 0, 255, 255, 0, 0, 0};  // opaque red, then transparent
    picture().setPicture(logo);
    picture().setBackground(on.window);
    row = test::PrintedRow(picture_, kPictureSide, kPictureSide, (kPictureSide - 1) / 2);
    EXPECT_EQ(row[0], kWindow);
    EXPECT_EQ(row[kPictureSide / 2 - 1], RGB(255, 0, 0));
    EXPECT_EQ(row[kPictureSide / 2], kWindow);

    // Back off: the window's own colours, exactly.
    bar().setColours(kOwnWindowColours);
    row = test::PrintedRow(bar_, kWidth, kHeight, kHeight / 2);
    EXPECT_EQ(row[0], RGB(226, 227, 228));
    EXPECT_EQ(row[1], RGB(0, 230, 255));
    EXPECT_EQ(row[51], RGB(245, 246, 247));
}

// A top-level window that paints as the main window does.
WindowPaint* gWindowPaint = nullptr;

LRESULT CALLBACK PaintingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gWindowPaint != nullptr && message == WM_ERASEBKGND)
        return gWindowPaint->eraseBackground(window, reinterpret_cast<HDC>(wParam));
    if (gWindowPaint != nullptr && message == WM_CTLCOLORSTATIC)
        return gWindowPaint->colourLabel(reinterpret_cast<HDC>(wParam));
    return DefWindowProcW(window, message, wParam, lParam);
}

// The colours a window's background and a label on it paint, each printed into a memory bitmap.
struct PaintedColours {
    COLORREF background = 0;
    std::set<COLORREF> label;
};

PaintedColours PaintOf(const WindowColours& colours) {
    constexpr int kSide = 120;
    constexpr int kLabelHeight = 13;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &PaintingWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"SfxPaintingWindow";
    RegisterClassExW(&windowClass);
    WindowPaint paint(kOwnWindowColours);
    paint.setColours(colours);
    gWindowPaint = &paint;
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"SfxPaintingWindow", L"", WS_POPUP, 0, 0, kSide, kSide,
                                        nullptr, nullptr, instance, nullptr);
    const HWND label = CreateWindowExW(0, L"STATIC", L"Paket kopieren...", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0,
                                       kSide, kLabelHeight, window, nullptr, instance, nullptr);
    PaintedColours painted;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, kSide, kSide);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    painted.background = GetPixel(dc, kSide / 2, kSide / 2);
    SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    for (int y = 0; y < kLabelHeight; ++y)
        for (int x = 0; x < kSide; ++x) painted.label.insert(GetPixel(dc, x, y));
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    DestroyWindow(window);
    gWindowPaint = nullptr;
    return painted;
}

// Text in `text` on `background`: both there, and (where the font is
// smoothed) nothing but blends of the two.
testing::AssertionResult TextOn(const std::set<COLORREF>& colours, COLORREF text, COLORREF background) {
    if (!colours.count(text) || !colours.count(background))
        return testing::AssertionFailure() << "the label lacks its text or its background colour";
    const auto between = [](int value, int a, int b) { return value >= std::min(a, b) && value <= std::max(a, b); };
    for (const COLORREF c : colours) {
        if (!between(GetRValue(c), GetRValue(text), GetRValue(background)) ||
            !between(GetGValue(c), GetGValue(text), GetGValue(background)) ||
            !between(GetBValue(c), GetBValue(text), GetBValue(background)))
            return testing::AssertionFailure() << "the label has the foreign colour " << std::hex << c;
    }
    return testing::AssertionSuccess();
}

TEST(HighContrast, TheWindowPaintsItsBackgroundAndLabelsInTheChosenColours) {
    DistinctiveSystemColours system;
    ASSERT_TRUE(system.changed());

    const PaintedColours on = PaintOf(ChooseWindowColours(true, CurrentSystemColours()));
    EXPECT_EQ(on.background, kWindow);
    EXPECT_TRUE(TextOn(on.label, kWindowText, kWindow));

    // Off: blue, and white text, whatever the system's colours are.
    const PaintedColours off = PaintOf(kOwnWindowColours);
    EXPECT_EQ(off.background, RGB(1, 119, 215));
    EXPECT_TRUE(TextOn(off.label, RGB(255, 255, 255), RGB(1, 119, 215)));
}

TEST(HighContrast, OnlyTheOnFlagSwitchesItOn) {
    struct Case {
        DWORD flags;
        bool on;
    };
    constexpr DWORD kAllButOn =
        HCF_AVAILABLE | HCF_HOTKEYACTIVE | HCF_CONFIRMHOTKEY | HCF_HOTKEYSOUND | HCF_INDICATOR | HCF_HOTKEYAVAILABLE;
    const Case cases[] = {{0, false}, {kAllButOn, false}, {HCF_AVAILABLE, false},
                          {HCF_HIGHCONTRASTON, true}, {HCF_HIGHCONTRASTON | kAllButOn, true}};
    for (const Case& c : cases) EXPECT_EQ(HighContrastFlagsOn(c.flags), c.on) << std::hex << c.flags;
}

// What WM_CTLCOLORSTATIC leaves in the label's DC, read back as values:
// the glyphs' cells as well as the rest of the label stand on the window colour.
TEST(HighContrast, LabelsGetTheTextColourOnTheWindowColour) {
    const WindowColours colours{RGB(12, 34, 56), RGB(200, 180, 20), RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    for (const WindowColours& c : {kOwnWindowColours, colours}) {
        WindowPaint paint(kOwnWindowColours);
        paint.setColours(c);
        const HDC dc = CreateCompatibleDC(nullptr);
        const auto brush = reinterpret_cast<HBRUSH>(paint.colourLabel(dc));
        EXPECT_EQ(GetTextColor(dc), c.statusText);
        EXPECT_EQ(GetBkColor(dc), c.window);
        LOGBRUSH painted{};
        ASSERT_EQ(GetObjectW(brush, sizeof(painted), &painted), static_cast<int>(sizeof(painted)));
        EXPECT_EQ(painted.lbColor, c.window);
        DeleteDC(dc);
    }
}

// A change is reported only when there is one: the window repaints all of
// itself after each one, and the system tells of settings far more often
// than of colours.
TEST(HighContrast, TheWindowsColoursReportAChangeOnlyWhenThereIsOne) {
    const WindowColours other{RGB(12, 34, 56), RGB(200, 180, 20), RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    WindowPaint paint(kOwnWindowColours);
    const HDC dc = CreateCompatibleDC(nullptr);
    const LRESULT brush = paint.colourLabel(dc);
    EXPECT_FALSE(paint.setColours(kOwnWindowColours));
    EXPECT_EQ(paint.colourLabel(dc), brush);
    EXPECT_TRUE(paint.setColours(other));
    EXPECT_EQ(paint.colours(), other);
    EXPECT_FALSE(paint.setColours(other));
    EXPECT_TRUE(paint.setColours(kOwnWindowColours));
    DeleteDC(dc);
}

TEST(HighContrast, WineAnswersOffSoTheWindowKeepsItsOwnColours) {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0));
    if ((contrast.dwFlags & HCF_HIGHCONTRASTON) != 0) GTEST_SKIP() << "high contrast is on on this system";
    EXPECT_FALSE(HighContrastOn());
    EXPECT_EQ(CurrentWindowColours(), kOwnWindowColours);
}

}  // namespace
}  // namespace sfx
