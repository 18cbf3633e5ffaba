// The smooth progress bar: a flat bar painted by us, without animation, so a
// new position shows the moment the bar is repainted. It paints only when
// what it shows changes (its filled width in pixels, or its size), and then
// only the pixels between the old and the new end of the fill: the inflation
// moves it every 64 KiB and the extraction every entry, far more often than
// its fill moves by one pixel.
//
// Messages (other processes and the tests read the bar through them):
//   PBM_SETRANGE32 (wParam low, lParam high): exact 32-bit bounds; returns the
//                  old bounds as MAKELONG(low, high), truncated to 16 bits each.
//   PBM_SETPOS (wParam): returns the old position; painted at the next WM_PAINT.
//   PBM_GETPOS: the position.
//   PBM_GETRANGE (wParam TRUE: low, FALSE: high; lParam PBRANGE* or null).
//   WM_PRINTCLIENT: paints into the given DC, as WM_PAINT would.
//   WM_GETOBJECT: for accessibility clients, a progress bar whose value is
//                 the percentage ("42%"), whose name is the phase it is
//                 given (what it counts) and whose description is the text
//                 of the label it is given (the status line), when that
//                 says more than the name; each change of the percentage
//                 raises EVENT_OBJECT_VALUECHANGE, each new phase
//                 EVENT_OBJECT_NAMECHANGE.
// Values travel in the 32-bit view that ProgressRange describes: exact while
// the bounds fit in an int32, otherwise scaled by a power of two.
#pragma once

#include "app/logic/progress_range.h"
#include "app/logic/window_colours.h"
#include "app/ui/accessible_object.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace sfx {

inline constexpr wchar_t kSmoothProgressBarClass[] = L"SfxSmoothProgressBar";

class SmoothProgressBar : private AccessibleSource {
public:
    // Registers the window class once per process.
    static void Register(HINSTANCE instance);
    // A visible child that is not a tab stop. Returns null on failure.
    static HWND Create(HWND parent, int id, HINSTANCE instance);
    // The bar behind a window of this class, or null.
    static SmoothProgressBar* FromHandle(HWND window);

    const ProgressRange& range() const { return range_; }
    // A new range changes the fill even where the position stays.
    void setMaximum(std::int64_t maximum) { setRange(range_.minimum(), maximum); }
    // These only store (and tell listening clients of a new percentage);
    // redraw() shows them.
    void setRange(std::int64_t minimum, std::int64_t maximum);
    void setPosition(std::int64_t position);

    // The bar's name for accessibility clients: one of the program's own
    // texts, told apart by its address; a new one is announced.
    void setPhase(const char16_t* phase) {
        if (phase == phase_) return;
        phase_ = phase;
        AnnounceChange(window_, EVENT_OBJECT_NAMECHANGE);
    }
    // The window whose text describes the bar for accessibility clients.
    void setDescriptionLabel(HWND label) { setDescribedBy(label); }
    // Repaints the whole bar when they differ from the present ones.
    void setColours(const WindowColours& colours);

    // Paints what changed at once, straight into the window without the
    // message queue; nothing when the bar already shows its state.
    void redraw();

private:
    explicit SmoothProgressBar(HWND window);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // For the window messages: the change is painted with the next WM_PAINT.
    void invalidateChange();
    int filledWidth() const { return range_.filledWidth(width_ - 2); }
    // Border, fill and background; `band` limits the fill and background to
    // those inner columns.
    void paint(HDC target, int filled, int bandFrom, int bandTo) const;
    // After every change of the range: an event when the percentage moved.
    void announcePercent();

    long accessibleRole() const override;
    std::u16string accessibleName() const override;
    bool accessibleValue(std::u16string& value) const override;

    HWND window_;
    ProgressRange range_;
    int width_ = 0;  // the client area's, from WM_SIZE
    int height_ = 0;
    // The fill the screen shows, or will once the pending WM_PAINT has run.
    int shownFill_ = 0;
    int announcedPercent_ = 0;
    WindowColours colours_;
    const char16_t* phase_ = u"";
    ControlAccessibility accessibility_;
};

}  // namespace sfx
