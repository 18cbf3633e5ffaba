#include "app/ui/accessible_object.h"

#include "app/system_library.h"
#include "app/ui/child_control.h"

#include <oleacc.h>

#include <new>

namespace sfx {
namespace {

using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using SysAllocStringLenFn = BSTR(WINAPI*)(const OLECHAR*, UINT);

// The thread's COM apartment, which marshalling the object to other
// processes needs; given back only when it was ours to give.
class ComApartment {
public:
    ComApartment() : ours_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (ours_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool ours_;
};

struct AccessibilityLibraries {
    SystemLibrary oleacc{L"oleacc.dll"};
    SystemLibrary oleaut32{L"oleaut32.dll"};
    LresultFromObjectFn lresultFromObject = oleacc.function<LresultFromObjectFn>("LresultFromObject");
    CreateStdAccessibleObjectFn createStdAccessibleObject =
        oleacc.function<CreateStdAccessibleObjectFn>("CreateStdAccessibleObject");
    SysAllocStringLenFn sysAllocStringLen = oleaut32.function<SysAllocStringLenFn>("SysAllocStringLen");
    // Last, so that it goes first: no object is marshalled once the libraries are gone.
    ComApartment apartment;

    bool usable() const { return lresultFromObject != nullptr && sysAllocStringLen != nullptr; }
};

// Only the window's thread makes and frees them.
long liveObjects = 0;

// Loaded on the first question, kept for the rest of the process.
AccessibilityLibraries& Libraries() {
    static AccessibilityLibraries libraries;
    return libraries;
}

bool IsSelf(const VARIANT& child) {
    return (child.vt == VT_I4 && child.lVal == CHILDID_SELF) || child.vt == VT_EMPTY;
}

void SetSelf(VARIANT* result) {
    result->vt = VT_I4;
    result->lVal = CHILDID_SELF;
}

// A text for the client; S_FALSE with no text for an empty one, as the
// system's objects answer.
HRESULT ReturnText(const std::u16string& text, BSTR* result) {
    *result = nullptr;
    if (text.empty()) return S_FALSE;
    *result = Libraries().sysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                            static_cast<UINT>(text.size()));
    return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// The client object of one control without children. IDispatch's own
// methods are not offered: clients call IAccessible directly.
class AccessibleObject final : public IAccessible {
public:
    AccessibleObject(HWND window, const AccessibleSource& source) : window_(window), source_(&source) { ++liveObjects; }

    void disconnect() {
        window_ = nullptr;
        source_ = nullptr;
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** result) override {
        if (result == nullptr) return E_POINTER;
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *result = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (parent == nullptr) return E_POINTER;
        *parent = nullptr;
        if (source_ == nullptr) return RPC_E_DISCONNECTED;
        // The window object of the same window, as for the system's controls.
        const auto create = Libraries().createStdAccessibleObject;
        if (create == nullptr) return S_FALSE;
        return create(window_, OBJID_WINDOW, __uuidof(IDispatch), reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return source_ != nullptr ? S_OK : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        if (child == nullptr) return E_POINTER;
        *child = nullptr;
        return source_ != nullptr ? E_INVALIDARG : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        if (const HRESULT refused = check(child)) return refused;
        // No exception may leave for the caller's frames: a text that cannot be had is out of memory.
        try {
            return ReturnText(source_->accessibleName(), name);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        if (const HRESULT refused = check(child)) return refused;
        try {
            std::u16string text;
            if (!source_->accessibleValue(text)) return S_FALSE;
            return ReturnText(text, value);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        if (const HRESULT refused = check(child)) return refused;
        try {
            // A text that only repeats the name adds nothing to hear.
            std::u16string description = WindowText(source_->describedBy());
            if (description == source_->accessibleName()) description.clear();
            return ReturnText(description, text);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr) return E_POINTER;
        role->vt = VT_EMPTY;
        if (const HRESULT refused = check(child)) return refused;
        role->vt = VT_I4;
        role->lVal = source_->accessibleRole();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (state == nullptr) return E_POINTER;
        state->vt = VT_EMPTY;
        if (const HRESULT refused = check(child)) return refused;
        LONG flags = STATE_SYSTEM_READONLY;
        if (!IsWindowVisible(window_)) flags |= STATE_SYSTEM_INVISIBLE;
        if (!IsWindowEnabled(window_)) flags |= STATE_SYSTEM_UNAVAILABLE;
        state->vt = VT_I4;
        state->lVal = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override { return noText(child, text); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        if (topic != nullptr) *topic = 0;
        return noText(child, file);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return noText(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        focus->vt = VT_EMPTY;
        if (source_ == nullptr) return RPC_E_DISCONNECTED;
        if (GetFocus() != window_) return S_FALSE;
        SetSelf(focus);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection == nullptr) return E_POINTER;
        selection->vt = VT_EMPTY;
        return source_ != nullptr ? S_FALSE : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override { return noText(child, text); }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT child) override {
        if (const HRESULT refused = check(child)) return refused;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        *left = *top = *width = *height = 0;
        if (const HRESULT refused = check(child)) return refused;
        RECT client{};
        if (!GetClientRect(window_, &client)) return E_FAIL;
        MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&client), 2);
        *left = client.left;
        *top = client.top;
        *width = client.right - client.left;
        *height = client.bottom - client.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        end->vt = VT_EMPTY;
        if (const HRESULT refused = check(start)) return refused;
        return S_FALSE;  // no children, and the siblings belong to the parent's object
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
        if (hit == nullptr) return E_POINTER;
        hit->vt = VT_EMPTY;
        if (source_ == nullptr) return RPC_E_DISCONNECTED;
        RECT client{};
        GetClientRect(window_, &client);
        MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&client), 2);
        if (!PtInRect(&client, POINT{x, y})) return S_FALSE;
        SetSelf(hit);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (const HRESULT refused = check(child)) return refused;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~AccessibleObject() { --liveObjects; }

    // 0 when the call may go on; the error to return otherwise.
    HRESULT check(const VARIANT& child) const {
        if (source_ == nullptr) return RPC_E_DISCONNECTED;
        return IsSelf(child) ? S_OK : E_INVALIDARG;
    }
    HRESULT noText(const VARIANT& child, BSTR* text) const {
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        if (const HRESULT refused = check(child)) return refused;
        return S_FALSE;
    }

    ULONG references_ = 1;
    HWND window_;
    const AccessibleSource* source_;
};

LRESULT ControlAccessibility::answer(WPARAM wParam, LPARAM lParam) {
    // The object id arrives as a 32-bit value in lParam, sign included.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) {
        return DefWindowProcW(window_, WM_GETOBJECT, wParam, lParam);
    }
    AccessibilityLibraries& libraries = Libraries();
    if (!libraries.usable()) return DefWindowProcW(window_, WM_GETOBJECT, wParam, lParam);
    if (object_ == nullptr) object_ = new (std::nothrow) AccessibleObject(window_, source_);
    if (object_ == nullptr) return DefWindowProcW(window_, WM_GETOBJECT, wParam, lParam);
    return libraries.lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object_));
}

void ControlAccessibility::disconnect() {
    if (object_ == nullptr) return;
    object_->disconnect();
    object_->Release();
    object_ = nullptr;
}

void AnnounceChange(HWND window, DWORD event) { NotifyWinEvent(event, window, OBJID_CLIENT, CHILDID_SELF); }

long LiveAccessibleObjects() { return liveObjects; }

}  // namespace sfx
