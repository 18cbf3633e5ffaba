// What our own controls tell accessibility clients (screen readers): an
// accessible object per control, handed out for WM_GETOBJECT.
//
// oleacc.dll is no known DLL, so it is loaded from the system folder only,
// and only once a client first asks: a run that nobody reads never maps it.
// The object lives as long as a client holds it, which may be longer than
// the control: the control disconnects it when its window goes, and from
// then on every call fails with RPC_E_DISCONNECTED without touching the
// control.
#pragma once

#include <windows.h>

#include <string>

namespace sfx {

// What the control answers; asked on every call, so the answers are current.
class AccessibleSource {
public:
    virtual long accessibleRole() const = 0;
    virtual std::u16string accessibleName() const = 0;
    // False for a control without a value.
    virtual bool accessibleValue(std::u16string& value) const = 0;
    // The window whose text describes the control, where it says more
    // than the name; none by default.
    HWND describedBy() const { return describedBy_; }

protected:
    ~AccessibleSource() = default;
    void setDescribedBy(HWND window) { describedBy_ = window; }

private:
    HWND describedBy_ = nullptr;
};

class AccessibleObject;

// Owned by the control, beside the source it reads.
class ControlAccessibility {
public:
    ControlAccessibility(HWND window, const AccessibleSource& source) : window_(window), source_(source) {}
    ~ControlAccessibility() { disconnect(); }
    ControlAccessibility(const ControlAccessibility&) = delete;
    ControlAccessibility& operator=(const ControlAccessibility&) = delete;

    // The answer to WM_GETOBJECT; DefWindowProc's for any object but the
    // client, or when the accessibility library is missing.
    LRESULT answer(WPARAM wParam, LPARAM lParam);
    // For WM_NCDESTROY: clients that still hold the object get errors from here on.
    void disconnect();

private:
    HWND window_;
    const AccessibleSource& source_;
    AccessibleObject* object_ = nullptr;  // one reference of ours
};

// An event of the window's client object (EVENT_OBJECT_VALUECHANGE,
// EVENT_OBJECT_NAMECHANGE), for clients that listen.
void AnnounceChange(HWND window, DWORD event);

// How many of the objects exist now, handed out or not yet freed: what a
// test sees of the objects' lifetime, which no client can.
long LiveAccessibleObjects();

}  // namespace sfx
