// What screen readers are told of a control with an accessible name of its
// own: the system's standard object for the window, with that name.
#include <windows.h>
#include <oleacc.h>

#include "toolkit/Controls.h"
#include "toolkit/Internal.h"

namespace {

// A COM object: released through Release, never deleted from outside.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
// Answers everything as the system's object does, except the window's own name,
// which it reads from the control each time it is asked (the control may have
// gone meanwhile: then from the system's object).
// (Interface ids by __uuidof: oleacc's import library and libuuid both define
// IID_IAccessible, and the delay-load library would offer it as a function.)
class TNamedAccessible final : public IAccessible {
public:
    TNamedAccessible(HWND Wnd, IAccessible* Inner) : FWnd(Wnd), FInner(Inner) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *ppv = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return FInner->QueryInterface(riid, ppv); // its children's enumeration and the like
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&FRefs); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = InterlockedDecrement(&FRefs);
        if (refs == 0) {
            FInner->Release();
            delete this;
        }
        return refs;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override { return FInner->GetTypeInfoCount(pctinfo); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override
    {
        return FInner->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        return FInner->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* error, UINT* arg) override
    {
        return FInner->Invoke(id, riid, lcid, flags, params, result, error, arg);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (!name) return E_POINTER;
        TControl* control = TControl::FromHandle(FWnd);
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF && control) {
            const std::wstring text = control->AccessibleName();
            if (!text.empty()) {
                *name = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
                return *name ? S_OK : E_OUTOFMEMORY;
            }
        }
        return FInner->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return FInner->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return FInner->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override
    {
        return FInner->get_accChild(child, dispatch);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return FInner->get_accValue(child, value); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return FInner->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override { return FInner->get_accRole(child, role); }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return FInner->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return FInner->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return FInner->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override
    {
        return FInner->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return FInner->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return FInner->get_accSelection(children); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return FInner->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return FInner->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT child) override
    {
        return FInner->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* end) override
    {
        return FInner->accNavigate(dir, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override { return FInner->accHitTest(x, y, child); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return FInner->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return FInner->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return FInner->put_accValue(child, value);
    }

private:
    LONG FRefs = 1;
    HWND FWnd;
    IAccessible* FInner;
};
#pragma GCC diagnostic pop

} // namespace

namespace toolkit_internal {

bool AnswerAccessibleObject(TControl* Control, TMessage& Message)
{
    if (static_cast<LONG>(Message.LParam) != OBJID_CLIENT || Control->AccessibleName().empty()) return false;
    HWND wnd = static_cast<HWND>(Control->Handle());
    IAccessible* inner = nullptr;
    if (FAILED(CreateStdAccessibleObject(wnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&inner))))
        return false;
    // Handing the object over marshals it, which needs an apartment on this
    // thread; the thread stays in it, so the reader can go on calling.
    static const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    (void)apartment;
    auto* named = new TNamedAccessible(wnd, inner);
    Message.Result = LresultFromObject(__uuidof(IAccessible), Message.WParam, named);
    named->Release(); // the result holds its own reference
    return Message.Result > 0;
}

} // namespace toolkit_internal
