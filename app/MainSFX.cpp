// The main window: a fixed dialog frame with the logo, the status line, an
// empty band and the progress bar, laid out for the monitor's DPI.
#include "app/MainSFX.h"

#include "app/ui/application.h"
#include "app/ui/child_control.h"
#include "app/ui/dpi.h"
#include "app/ui/gdi_objects.h"
#include "app/ui/high_contrast.h"
#include "app/ui/picture_box.h"
#include "app/ui/smooth_progress_bar.h"
#include "app/ui/window_paint.h"
#include "package/errors.h"
#include "system/wide_path.h"

#include <utility>
#include <vector>

namespace sfx {
namespace {

constexpr int kClientWidth = 368;
constexpr int kClientHeight = 232;
constexpr int kLabelHeight = 13;
constexpr int kBarHeight = 25;
constexpr int kEditHeight = 21;
constexpr int kFontPoints = 8;
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kTimer1Interval = 1000;

// No sizing border, so the user cannot change the size. WS_CLIPCHILDREN keeps the background fill
// in WM_ERASEBKGND off the controls. applyDpi computes the outer size from these same two
// constants, so creation and layout must go on sharing them.
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW;

// For a child window CreateWindowExW takes the control id in its menu parameter. The step through
// INT_PTR widens the int to pointer size before the cast.
HMENU childId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

}  // namespace

struct TFrmMain::Impl {
    TFrmMain* form = nullptr;
    HWND window = nullptr;
    HWND editPath = nullptr;
    HWND image1 = nullptr;
    HWND label1 = nullptr;
    HWND label3 = nullptr;
    HWND progressBar = nullptr;
    // Looked up once: the inflation sets it every 64 KiB.
    SmoothProgressBar* progress = nullptr;
    // The window's own colours, or the system's under high contrast.
    WindowPaint paint{CurrentWindowColours()};
    Font font;
    UINT dpi = kDesignDpi;

    static void registerClass(HINSTANCE instance);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createChildren(HINSTANCE instance);
    void applyDpi(UINT newDpi, const RECT* suggested);
    // After a change of the system's colours or of high contrast.
    void followColours();
    SmoothProgressBar& bar() const;
};

void TFrmMain::Impl::registerClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    // A class that is already registered is kept, so a further form in the same process can be
    // created without an error.
    if (GetClassInfoExW(instance, kMainWindowClass, &windowClass)) return;
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TFrmMain::Impl::windowProc;
    windowClass.hInstance = instance;
    // Shared icons: the system owns them for the life of the process.
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                      GetSystemMetrics(SM_CYICON), LR_SHARED));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kMainWindowClass;
    // The class names no background brush; the background is painted in handle, at WM_ERASEBKGND.
    if (RegisterClassExW(&windowClass) == 0) throw Error("RegisterClassEx");
}

// Ties the window to its Impl through the user data. Messages that come before WM_NCCREATE or
// after WM_NCDESTROY find a null pointer there and get the default handling.
LRESULT CALLBACK TFrmMain::Impl::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* impl = static_cast<Impl*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        // CreateWindowExW has not returned yet, but handle already needs the window for the
        // messages sent during creation.
        impl->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl));
    }
    auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        // From here on no message can reach the Impl, and the cleared handle keeps the destructor
        // from destroying the window a second time.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (impl != nullptr) impl->window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return impl != nullptr ? impl->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TFrmMain::Impl::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kTimer1) {
                RunEventHandler([this] { form->Timer1Timer(); });
                return 0;
            }
            break;
        case WM_CLOSE:
            // Closing the window ends the application; the window itself stays until the
            // loop has returned, so a run in progress keeps its controls.
            Application().Terminate();
            return 0;
        case WM_DESTROY:
            if (Application().MainWindow() == window) {
                Application().SetMainWindow(nullptr);
                Application().Terminate();  // without its window the loop would wait for nothing
            }
            return 0;
        case WM_ERASEBKGND:
            return paint.eraseBackground(window, reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLORSTATIC:
            return paint.colourLabel(reinterpret_cast<HDC>(wParam));
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
            followColours();
            break;
        case WM_DPICHANGED:
            applyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void TFrmMain::Impl::createChildren(HINSTANCE instance) {
    // Never shown: the field only carries the working folder between the steps of the run.
    editPath = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, window, childId(kIdEditPath),
                               instance, nullptr);
    image1 = PictureBox::Create(window, kIdImage1, instance, paint.colours().window);
    // SS_NOPREFIX: entry names are shown as they are, an "&" included.
    constexpr DWORD labelStyle = WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX;
    label1 = CreateWindowExW(0, L"STATIC", L"Paket kopieren...", labelStyle, 0, 0, 0, 0, window, childId(kIdLabel1),
                             instance, nullptr);
    label3 = CreateWindowExW(0, L"STATIC", L"", labelStyle, 0, 0, 0, 0, window, childId(kIdLabel3), instance, nullptr);
    progressBar = SmoothProgressBar::Create(window, kIdProgressBar, instance);
    if (editPath == nullptr || image1 == nullptr || label1 == nullptr || label3 == nullptr || progressBar == nullptr)
        throw Error("CreateWindowEx");
    progress = SmoothProgressBar::FromHandle(progressBar);
    // A screen reader hears what the bar counts, how far it is, and what the status line says.
    if (progress != nullptr) {
        progress->setPhase(kInflationPhase);
        progress->setDescriptionLabel(label1);
    }
    if (PictureBox* picture = PictureBox::FromHandle(image1)) {
        picture->setPicture(LoadPngResource(instance, L"LOGO"));
        picture->setAccessibleName(u"Horalith.App");
    }
}

void TFrmMain::Impl::followColours() {
    if (!paint.setColours(CurrentWindowColours())) return;
    if (progress != nullptr) progress->setColours(paint.colours());
    if (PictureBox* picture = PictureBox::FromHandle(image1)) picture->setBackground(paint.colours().window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Sets font, layout and outer size for one DPI. Create passes no rectangle and gets a centred
// window; WM_DPICHANGED passes the one Windows suggests.
void TFrmMain::Impl::applyDpi(UINT newDpi, const RECT* suggested) {
    dpi = newDpi;
    // The old font goes only after every control has taken the new one.
    Font scaled(CreateFontW(-MulDiv(kFontPoints, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
    for (HWND child : {editPath, label1, label3, progressBar})
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(scaled.get()), FALSE);
    font = std::move(scaled);

    // Bottom up: bar, empty band, status line; the logo takes what is left.
    const int width = ScaleForDpi(kClientWidth, dpi);
    // Unscaled, the bar starts at 232 - 25 = 207, label3 at 194 and label1 at 181, which leaves
    // 368 x 181 for the logo. Heights are scaled first and then subtracted, so rounding opens no
    // gaps between the controls.
    const int height = ScaleForDpi(kClientHeight, dpi);
    const int barHeight = ScaleForDpi(kBarHeight, dpi);
    const int labelHeight = ScaleForDpi(kLabelHeight, dpi);
    const int barTop = height - barHeight;
    const int label3Top = barTop - labelHeight;
    const int label1Top = label3Top - labelHeight;
    MoveWindow(editPath, 0, 0, width, ScaleForDpi(kEditHeight, dpi), FALSE);
    MoveWindow(image1, 0, 0, width, label1Top, FALSE);
    MoveWindow(label1, 0, label1Top, width, labelHeight, FALSE);
    MoveWindow(label3, 0, label3Top, width, labelHeight, FALSE);
    MoveWindow(progressBar, 0, barTop, width, barHeight, FALSE);

    const SIZE outer = WindowSizeForClient(SIZE{width, height}, kStyle, kExStyle, dpi);
    POINT origin{};
    if (suggested != nullptr) {
        // Only the corner is taken from the suggestion; the size comes from the layout above, so
        // that the client area fits the controls exactly.
        origin = POINT{suggested->left, suggested->top};
    } else {
        // Centred on the monitor the window was created on.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& screen = monitor.rcMonitor;
        // The monitor's own origin counts: for one spanning 1920 to 3840 and a window 374 wide,
        // left is 1920 + (1920 - 374) / 2 = 2693.
        origin = POINT{screen.left + (screen.right - screen.left - outer.cx) / 2,
                       screen.top + (screen.bottom - screen.top - outer.cy) / 2};
    }
    SetWindowPos(window, nullptr, origin.x, origin.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, TRUE);
}

// Every progress call of the form goes through here, so a call before createChildren has found the
// bar raises an error instead of using a null pointer.
SmoothProgressBar& TFrmMain::Impl::bar() const {
    if (progress == nullptr) throw Error("progress bar");
    return *progress;
}

TFrmMain::TFrmMain() : impl_(std::make_unique<Impl>()) {
    impl_->form = this;
    // A regular wait lets the application handle its messages as the run does.
    for (TExecFile* launcher : {&ExecFile1, &ExecFile2})
        launcher->SetProcessMessages([] { Application().ProcessMessages(); });
}

// Gives up the main window role first, or WM_DESTROY would end the application. DestroyWindow
// sends its messages before it returns, while impl_ is still alive.
TFrmMain::~TFrmMain() {
    if (impl_->window != nullptr) {
        if (Application().MainWindow() == impl_->window) Application().SetMainWindow(nullptr);
        DestroyWindow(impl_->window);
    }
}

std::unique_ptr<TFrmMain> TFrmMain::Create(HINSTANCE instance, std::vector<std::u16string> parameters) {
    Impl::registerClass(instance);
    // The constructor is private, so make_unique cannot reach it. The form is owned from here on,
    // and any throw below also destroys the window.
    std::unique_ptr<TFrmMain> form(new TFrmMain());
    form->parameters_ = std::move(parameters);
    Impl& impl = *form->impl_;
    // Created at the primary monitor's origin, so that it takes that monitor's DPI; sized and
    // centred once the DPI is known.
    if (CreateWindowExW(kExStyle, kMainWindowClass, L"Horalith.App - Setup", kStyle, 0, 0, kClientWidth,
                        kClientHeight, nullptr, nullptr, instance, &impl) == nullptr)
        throw Error("CreateWindowEx");
    // The timer runs from the form's creation: its second includes making
    // the controls, not only what follows them.
    SetTimer(impl.window, kTimer1, kTimer1Interval, nullptr);
    // WM_TIMER is delivered only when messages are retrieved, so the controls exist before the
    // first tick is handled.
    impl.createChildren(instance);
    impl.applyDpi(WindowDpi(impl.window), nullptr);
    if (Application().MainWindow() == nullptr) Application().SetMainWindow(impl.window);
    // Last, so that the handler finds the controls, the layout and the main window in place.
    RunEventHandler([&form] { form->FormCreate(); });
    return form;
}

void TFrmMain::Show() {
    ShowWindow(impl_->window, SW_SHOWNORMAL);
    // Paints at once instead of waiting for the message loop.
    UpdateWindow(impl_->window);
}

void TFrmMain::SetCaption(const std::u16string& text) { SetWindowTextW(impl_->window, WidePath(text)); }

void TFrmMain::SetStatus(const std::u16string& text) { SetWindowTextW(impl_->label1, WidePath(text)); }

std::u16string TFrmMain::EditPath() const { return WindowText(impl_->editPath); }

void TFrmMain::SetEditPath(const std::u16string& text) { SetWindowTextW(impl_->editPath, WidePath(text)); }

void TFrmMain::SetProgressMaximum(std::int64_t maximum) {
    impl_->bar().setMaximum(maximum);
    impl_->bar().redraw();
}

// Moves the value without asking for a repaint; DecompressProgress follows it with RedrawProgress.
void TFrmMain::SetProgressPosition(std::int64_t position) { impl_->bar().setPosition(position); }

void TFrmMain::RedrawProgress() { impl_->bar().redraw(); }

// Only what a screen reader hears: a window without its bar goes on without.
void TFrmMain::SetProgressPhase(const char16_t* phase) {
    if (impl_->progress != nullptr) impl_->progress->setPhase(phase);
}

void TFrmMain::DisableTimer() { KillTimer(impl_->window, kTimer1); }

// Sent, not posted: Terminate has been called by the time this returns, while the window itself
// still exists.
void TFrmMain::Close() { SendMessageW(impl_->window, WM_CLOSE, 0, 0); }

}  // namespace sfx
