#include "toolkit/Controls.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "core/QuillCore.Error.h"
#include "toolkit/Forms.h"
#include "toolkit/Internal.h"
#include "toolkit/Menus.h"

namespace {

thread_local TControl* gCreating = nullptr; // our own window being made: attached on its first message
std::atomic<int> gHandles{0};
int gNextId = 100;

HWND H(THandle h) { return static_cast<HWND>(h); }

// The control of each of our windows, kept in the process: every message looks
// its control up, and a window property would cost a round trip to the Wine
// server per message (thousands at start-up).
class TWindowControls {
public:
    void Add(HWND Window, TControl* Control)
    {
        std::lock_guard lock(FGuard);
        FMap[Window] = Control;
    }
    void Remove(HWND Window)
    {
        std::lock_guard lock(FGuard);
        FMap.erase(Window);
    }
    TControl* Find(HWND Window) const
    {
        std::lock_guard lock(FGuard);
        auto it = FMap.find(Window);
        return it == FMap.end() ? nullptr : it->second;
    }

private:
    mutable std::mutex FGuard;
    std::unordered_map<HWND, TControl*> FMap;
};

TWindowControls& WindowControls()
{
    static TWindowControls* controls = new TWindowControls; // outlives every window, also at exit
    return *controls;
}

} // namespace

struct TControlAccess {
    static void Attach(TControl* c, HWND h)
    {
        c->FHandle = h;
        WindowControls().Add(h, c);
    }

    static LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM w, LPARAM l)
    {
        auto* c = WindowControls().Find(h);
        if (!c) {
            c = gCreating;
            if (!c) return DefWindowProcW(h, msg, w, l);
            Attach(c, h);
        }
        TMessage m{msg, w, l, 0};
        try {
            c->WndProc(m);
        } catch (...) {
            // Never let an exception unwind through the system's frames.
            toolkit_internal::HandleException(std::current_exception());
        }
        return m.Result;
    }
};

namespace toolkit_internal {

void* Instance() { return GetModuleHandleW(nullptr); }

// Registers a window class whose windows the toolkit's window procedure serves.
bool RegisterOwnClass(const wchar_t* name)
{
    WNDCLASSEXW wc{sizeof(wc)};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TControlAccess::WndProc;
    wc.hInstance = static_cast<HINSTANCE>(Instance());
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

const wchar_t* WindowClassName()
{
    static const wchar_t* name = (RegisterOwnClass(L"QuillWindow"), L"QuillWindow");
    return name;
}

void CountHandle(int Delta) { gHandles += Delta; }

void TrackHot(TControl* Control, const TMessage& Message, bool& Hot)
{
    if (Message.Msg != WM_MOUSEMOVE && Message.Msg != WM_MOUSELEAVE) return;
    const bool hot = Message.Msg == WM_MOUSEMOVE;
    if (hot == Hot) return;
    Hot = hot;
    if (hot) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, H(Control->Handle()), 0};
        TrackMouseEvent(&track);
    }
    Control->Invalidate();
}

} // namespace toolkit_internal

int ToolkitHandleCount() { return gHandles; }

namespace {

// A window class of our own under another name (a form that must be found by class).
void EnsureOwnClass(const std::wstring& name)
{
    WNDCLASSEXW existing{sizeof(existing)};
    if (GetClassInfoExW(static_cast<HINSTANCE>(toolkit_internal::Instance()), name.c_str(), &existing)) return;
    if (!toolkit_internal::RegisterOwnClass(name.c_str()))
        throw EQuillError(L"Cannot register window class " + name);
}

} // namespace

// ---------------------------------------------------------------- TMargins

void TMargins::SetBounds(int ALeft, int ATop, int ARight, int ABottom)
{
    if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
    FLeft = ALeft;
    FTop = ATop;
    FRight = ARight;
    FBottom = ABottom;
    if (FControl->AlignWithMargins()) FControl->RequestAlign();
}

void TMargins::Rescale(int FromDpi, int ToDpi)
{
    FLeft = FScaled[0].Rescale(FLeft, FromDpi, ToDpi);
    FTop = FScaled[1].Rescale(FTop, FromDpi, ToDpi);
    FRight = FScaled[2].Rescale(FRight, FromDpi, ToDpi);
    FBottom = FScaled[3].Rescale(FBottom, FromDpi, ToDpi);
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    FFont.OnChange = [this] {
        if (!FFollowingParent) FParentFont = false;
        FontChanged();
    };
}

TControl::~TControl()
{
    MarkDestroying();
    DestroyHandle();
    if (FParent) FParent->RemoveControl(this);
    FreeBrush();
}

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent) return;
    if (AParent == this) throw EQuillError(L"A control cannot be its own parent");
    bool hadHandle = FHandle != nullptr;
    if (FParent) FParent->RemoveControl(this);
    if (hadHandle) DestroyHandle();
    FParent = AParent;
    if (FParent) {
        FParent->InsertControl(this);
        if (FParentFont) ParentFontChanged();
        ScaleForDpi(FParent->FCurrentDpi);
        if (FParentColor) ColorChanged();
        if (FParent->HandleAllocated()) CreateWnd();
    }
    RequestAlign();
}

bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible) return false;
    return true;
}

void TControl::SetBoundsFields(int ALeft, int ATop, int AWidth, int AHeight)
{
    FLeft = ALeft;
    FTop = ATop;
    FWidth = std::max(0, AWidth);
    FHeight = std::max(0, AHeight);
}

void TControl::PushBounds()
{
    if (FHandle)
        SetWindowPos(H(FHandle), nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool resized = AWidth != FWidth || AHeight != FHeight;
    SetBoundsFields(ALeft, ATop, AWidth, AHeight);
    PushBounds();
    if (resized)
        if (auto* self = dynamic_cast<TWinControl*>(this)) self->Realign();
    RequestAlign();
    if (resized) Resize();
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

void TControl::ScaleForDpi(int Dpi)
{
    if (Dpi <= 0 || Dpi == FCurrentDpi) return;
    const int width = FWidth, height = FHeight;
    ChangeScale(FCurrentDpi, Dpi);
    if (FWidth != width || FHeight != height) Resize();
    Invalidate();
}

void TControl::ChangeScale(int FromDpi, int ToDpi)
{
    ScaleLengths(FromDpi, ToDpi);
    ScaleFont();
}

void TControl::ScaleLengths(int FromDpi, int ToDpi)
{
    ScaleBounds(FromDpi, ToDpi);
    FCurrentDpi = ToDpi;
    FMargins.Rescale(FromDpi, ToDpi);
}

void TControl::ScaleFont()
{
    if (FParentFont)
        ParentFontChanged();
    else
        FFont.SetPixelsPerInch(FCurrentDpi);
}

void TControl::ScaleBounds(int FromDpi, int ToDpi)
{
    SetBoundsFields(FScaledBounds[0].Rescale(FLeft, FromDpi, ToDpi), FScaledBounds[1].Rescale(FTop, FromDpi, ToDpi),
                    FScaledBounds[2].Rescale(FWidth, FromDpi, ToDpi), FScaledBounds[3].Rescale(FHeight, FromDpi, ToDpi));
    PushBounds();
}

TRect TControl::ClientRect() const
{
    if (FHandle) {
        RECT r{};
        GetClientRect(H(FHandle), &r);
        return {0, 0, r.right, r.bottom};
    }
    return {0, 0, FWidth, FHeight};
}

void TControl::SetClientSize(int AWidth, int AHeight)
{
    TRect c = ClientRect();
    SetBounds(FLeft, FTop, FWidth + (AWidth - c.Width()), FHeight + (AHeight - c.Height()));
}

void TControl::SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
void TControl::SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign) return;
    FAlign = Value;
    RequestAlign();
}

void TControl::SetAlignWithMargins(bool Value)
{
    if (Value == FAlignWithMargins) return;
    FAlignWithMargins = Value;
    RequestAlign();
}

void TControl::RequestAlign()
{
    if (FParent && !IsDestroying()) FParent->Realign();
}

void TControl::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    if (FHandle) ShowWindow(H(FHandle), Value ? SW_SHOWNA : SW_HIDE);
    if (FAlign != alNone) RequestAlign();
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (!FHandle) return;
    // The focus goes on to the next tab stop: the system would leave it nowhere.
    if (const HWND focus = GetFocus(); !Value && focus && (focus == H(FHandle) || IsChild(H(FHandle), focus)))
        if (TForm* form = ParentForm(); form && form != this) form->SelectNext(dynamic_cast<TWinControl*>(this), true);
    EnableWindow(H(FHandle), Value);
}

std::wstring TControl::GetText() const { return FText; }

void TControl::SetText(const std::wstring& Value)
{
    if (Value == GetText()) return;
    FText = Value;
    if (FHandle) SetWindowTextW(H(FHandle), FText.c_str());
    TextChanged();
}

void TControl::SetHint(const std::wstring& Value)
{
    if (Value == FHint) return;
    FHint = Value;
    UpdateTooltip();
}

bool TControl::ShowHint() const
{
    if (FParentShowHint && FParent) return FParent->ShowHint();
    return FShowHint;
}

void TControl::SetShowHint(bool Value)
{
    FParentShowHint = false;
    FShowHint = Value;
    HintSettingsChanged();
}

void TControl::SetParentShowHint(bool Value)
{
    if (Value == FParentShowHint) return;
    FParentShowHint = Value;
    HintSettingsChanged();
}

void TControl::HintSettingsChanged() { UpdateTooltip(); }

void TControl::UpdateTooltip()
{
    if (!FHandle) return;
    TForm* form = ParentForm();
    if (!form || form == this) return;
    FHasTool = toolkit_internal::UpdateToolHint(form, this, ShowHint() ? FHint : std::wstring());
}

void TControl::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (FParentFont && FParent) FollowFont(FParent->Font());
}

void TControl::FollowFont(const TFont& Source)
{
    FFollowingParent = true;
    FFont.Assign(Source);
    FFont.SetPixelsPerInch(FCurrentDpi); // the application's font is at 96
    FFollowingParent = false;
}

void TControl::RefreshColors()
{
    ColorChanged();
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* c : self->ControlList()) c->RefreshColors();
}

void TControl::FontChanged()
{
    if (FHandle) {
        SendMessageW(H(FHandle), WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), TRUE);
        Invalidate();
    }
}

void TControl::SetColor(TColor Value)
{
    FParentColor = false;
    if (Value == FColor) return;
    FColor = Value;
    ColorChanged();
}

void TControl::SetParentColor(bool Value)
{
    if (Value == FParentColor) return;
    FParentColor = Value;
    ColorChanged();
}

TColor TControl::EffectiveColor() const
{
    if (FParentColor && FParent) return FParent->EffectiveColor();
    return FColor;
}

void TControl::ColorChanged()
{
    FreeBrush();
    Invalidate();
}

void TControl::ParentColorChanged()
{
    if (FParentColor) ColorChanged();
}

void TControl::FreeBrush()
{
    if (FBrush) DeleteObject(static_cast<HBRUSH>(FBrush));
    FBrush = nullptr;
}

THandle TControl::BackgroundBrush()
{
    uint32_t rgb = ColorToRGB(EffectiveColor());
    if (!FBrush || rgb != FBrushColor) {
        FreeBrush();
        FBrush = CreateSolidBrush(rgb);
        FBrushColor = rgb;
    }
    return FBrush;
}

void TControl::SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

THandle TControl::Handle()
{
    HandleNeeded();
    return FHandle;
}

void TControl::HandleNeeded()
{
    if (FHandle) return;
    if (FParent) FParent->HandleNeeded(); // makes ours too
    if (!FHandle) CreateWnd();
}

void TControl::Invalidate()
{
    if (FHandle) InvalidateRect(H(FHandle), nullptr, TRUE);
}

void TControl::Update()
{
    if (FHandle) UpdateWindow(H(FHandle));
}

void TControl::Repaint()
{
    if (!FHandle) return;
    RedrawWindow(H(FHandle), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TControl::BringToFront()
{
    if (FParent) {
        auto& list = FParent->FControls;
        list.erase(std::find(list.begin(), list.end(), this));
        list.push_back(this);
    }
    if (FHandle) SetWindowPos(H(FHandle), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TControl* TControl::FromHandle(THandle Wnd)
{
    if (!Wnd) return nullptr;
    return WindowControls().Find(H(Wnd));
}

TForm* TControl::ParentForm() const
{
    TForm* form = nullptr;
    for (const TControl* c = this; c; c = c->FParent)
        if (auto* f = dynamic_cast<const TForm*>(c)) form = const_cast<TForm*>(f);
    return form;
}

intptr_t TControl::Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam)
{
    TMessage m{Msg, WParam, LParam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::CreateParams(TCreateParams& Params)
{
    Params.Caption = FText;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FVisible) Params.Style |= WS_VISIBLE;
    if (!FEnabled) Params.Style |= WS_DISABLED;
}

void TControl::CreateWnd()
{
    TCreateParams p;
    CreateParams(p);
    if (p.OwnClass) {
        if (p.WinClassName.empty())
            p.WinClassName = toolkit_internal::WindowClassName();
        else
            EnsureOwnClass(p.WinClassName);
    }
    HWND parent = FParent ? H(FParent->Handle()) : H(p.WndParent);
    if (FHandle) return; // the parent's window creation made ours already
    HMENU id = (p.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(gNextId++)) : nullptr;
    TControl* outer = gCreating;
    gCreating = p.OwnClass ? this : nullptr;
    HWND h = CreateWindowExW(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width,
                             p.Height, parent, id, static_cast<HINSTANCE>(toolkit_internal::Instance()), nullptr);
    gCreating = outer;
    if (!h) {
        FHandle = nullptr;
        throw EQuillError(L"Cannot create the window of " + ClassName() + L" " + Name() + L" (error " +
                          std::to_wstring(GetLastError()) + L")");
    }
    toolkit_internal::CountHandle(+1);
    if (!p.OwnClass) {
        TControlAccess::Attach(this, h);
        FDefWndProc = reinterpret_cast<void*>(
            SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TControlAccess::WndProc)));
    }
    InitWnd();
}

void TControl::InitWnd()
{
    SendMessageW(H(FHandle), WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), FALSE);
    UpdateTooltip();
}

void TControl::DestroyHandle()
{
    if (FHandle) DestroyWindow(H(FHandle)); // WM_NCDESTROY clears FHandle
    FHandle = nullptr;
}

void TControl::RecreateWnd()
{
    if (!FHandle) return;
    DestroyHandle();
    HandleNeeded();
}

void TControl::DefaultHandler(TMessage& Message)
{
    HWND h = H(FHandle);
    if (FDefWndProc)
        Message.Result = CallWindowProcW(reinterpret_cast<WNDPROC>(FDefWndProc), h, Message.Msg, Message.WParam,
                                         Message.LParam);
    else
        Message.Result = DefWindowProcW(h, Message.Msg, Message.WParam, Message.LParam);
}

bool TControl::ReflectedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        SetTextColor(dc, FEnabled ? ColorToRGB(FFont.Color()) : ColorToRGB(clGrayText));
        SetBkColor(dc, ColorToRGB(EffectiveColor()));
        Message.Result = reinterpret_cast<intptr_t>(BackgroundBrush());
        return true;
    }
    default:
        return false;
    }
}

void TControl::WndProc(TMessage& Message)
{
    // Notifications about a child go to the child itself.
    TControl* child = nullptr;
    switch (Message.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL: // from a scroll bar or track bar control (0: the window's own bars)
    case WM_VSCROLL:
        if (Message.LParam) child = FromHandle(reinterpret_cast<HWND>(Message.LParam));
        break;
    case WM_NOTIFY:
        child = FromHandle(reinterpret_cast<NMHDR*>(Message.LParam)->hwndFrom);
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        child = FromHandle(reinterpret_cast<HWND>(Message.LParam));
        break;
    case WM_DRAWITEM:
        child = FromHandle(reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)->hwndItem);
        break;
    default:
        break;
    }
    if (child && child != this && child->ReflectedMessage(Message)) return;

    // The mouse messages a tooltip watches to show this control's hint.
    const bool toolMouse = Message.Msg == WM_MOUSEMOVE || (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONUP &&
                                                            Message.Msg != WM_LBUTTONDBLCLK && Message.Msg != WM_RBUTTONDBLCLK);
    if (toolMouse && !FHasTool && !FHint.empty() && ShowHint()) {
        // The form makes its tooltip when the pointer first comes to a hint.
        if (TForm* form = ParentForm(); form && form != this) form->TooltipHandle();
    }
    if (FHasTool && toolMouse) toolkit_internal::RelayToolMessage(ParentForm(), this, Message);

    switch (Message.Msg) {
    case WM_ERASEBKGND:
        if (!FDefWndProc) {
            RECT r{};
            GetClientRect(H(FHandle), &r);
            FillRect(reinterpret_cast<HDC>(Message.WParam), &r, static_cast<HBRUSH>(BackgroundBrush()));
            Message.Result = 1;
            return;
        }
        break;
    case WM_CONTEXTMENU:
        if (FPopupMenu) {
            int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
            if (x == -1 && y == -1) { // from the keyboard: below the control's top-left corner
                POINT pt{0, 0};
                ClientToScreen(H(FHandle), &pt);
                x = pt.x;
                y = pt.y;
            }
            FPopupMenu->SetPopupComponent(this);
            FPopupMenu->Popup(x, y);
            Message.Result = 0;
            return;
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        DefaultHandler(Message);
        auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
        if ((wp->flags & SWP_NOMOVE) && (wp->flags & SWP_NOSIZE)) return;
        if (IsIconic(H(FHandle))) return;
        RECT r{};
        GetWindowRect(H(FHandle), &r);
        HWND parent = GetParent(H(FHandle));
        if (parent && (GetWindowLongW(H(FHandle), GWL_STYLE) & WS_CHILD))
            MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
        bool resized = (r.right - r.left) != FWidth || (r.bottom - r.top) != FHeight;
        SetBoundsFields(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (resized) {
            if (auto* self = dynamic_cast<TWinControl*>(this)) self->Realign();
            Resize();
        }
        return;
    }
    case WM_GETOBJECT:
        if (toolkit_internal::AnswerAccessibleObject(this, Message)) return;
        break;
    case WM_SETFOCUS:
        // The form remembers it, to give it the focus back when activated again.
        if (auto* self = dynamic_cast<TWinControl*>(this))
            if (TForm* form = ParentForm(); form && form != this) form->SetActiveControl(self);
        break;
    case WM_NCDESTROY:
        DefaultHandler(Message);
        WindowControls().Remove(H(FHandle));
        FHandle = nullptr;
        FHasTool = false;
        FDefWndProc = nullptr;
        toolkit_internal::CountHandle(-1);
        return;
    default:
        break;
    }
    DefaultHandler(Message);
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    MarkDestroying();
    DestroyHandle();
    while (!FControls.empty()) FControls.back()->Free();
}

TControl* TWinControl::Controls(int Index) const
{
    if (Index < 0 || Index >= ControlCount()) throw ERangeError(L"Control index out of bounds (" + std::to_wstring(Index) + L")");
    return FControls[static_cast<size_t>(Index)];
}

void TWinControl::InsertControl(TControl* Control)
{
    FControls.push_back(Control);
    if (auto* windowed = dynamic_cast<TWinControl*>(Control)) FTabList.push_back(windowed);
}

void TWinControl::RemoveControl(TControl* Control)
{
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it != FControls.end()) FControls.erase(it);
    auto tab = std::find(FTabList.begin(), FTabList.end(), Control);
    if (tab != FTabList.end()) FTabList.erase(tab);
    Control->FParent = nullptr;
}

int TWinControl::TabOrder() const
{
    if (!Parent()) return -1;
    const auto& list = Parent()->FTabList;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int Value)
{
    if (!Parent()) return;
    auto& list = Parent()->FTabList;
    std::erase(list, this);
    Value = std::clamp(Value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + Value, this);
}

bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

void TWinControl::SetTabStop(bool Value)
{
    if (Value == FTabStop) return;
    FTabStop = Value;
    if (FHandle) {
        LONG style = GetWindowLongW(H(FHandle), GWL_STYLE);
        SetWindowLongW(H(FHandle), GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
}

bool TWinControl::DoubleBuffered() const
{
    return FDoubleBuffered || (Parent() && Parent()->DoubleBuffered());
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == H(FHandle); }

void TWinControl::SetFocus()
{
    HandleNeeded();
    ::SetFocus(H(FHandle));
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    TControl::CreateParams(Params);
    if (FTabStop) Params.Style |= WS_TABSTOP;
}

void TWinControl::CreateWnd()
{
    TControl::CreateWnd();
    for (TControl* child : std::vector<TControl*>(FControls))
        if (!child->HandleAllocated()) child->CreateWnd();
    Realign();
}

TRect TWinControl::AlignArea() const { return ClientRect(); }

void TWinControl::Realign()
{
    if (FAligning || IsDestroying()) return;
    FAligning = true;
    TRect r = AlignArea();
    auto place = [&](TAlign edge) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->FAlign == edge && c->FVisible) list.push_back(c);
        auto key = [edge](const TControl* c) {
            switch (edge) {
            case alTop: return c->FTop;
            case alBottom: return -(c->FTop + c->FHeight);
            case alLeft: return c->FLeft;
            case alRight: return -(c->FLeft + c->FWidth);
            default: return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) { return key(a) < key(b); });
        for (TControl* c : list) {
            const TMargins& m = c->FMargins;
            int ml = c->FAlignWithMargins ? m.Left() : 0, mt = c->FAlignWithMargins ? m.Top() : 0;
            int mr = c->FAlignWithMargins ? m.Right() : 0, mb = c->FAlignWithMargins ? m.Bottom() : 0;
            int w = c->FWidth, h = c->FHeight;
            switch (edge) {
            case alTop:
                c->SetBounds(r.Left + ml, r.Top + mt, r.Width() - ml - mr, h);
                r.Top += h + mt + mb;
                break;
            case alBottom:
                c->SetBounds(r.Left + ml, r.Bottom - mb - h, r.Width() - ml - mr, h);
                r.Bottom -= h + mt + mb;
                break;
            case alLeft:
                c->SetBounds(r.Left + ml, r.Top + mt, w, r.Height() - mt - mb);
                r.Left += w + ml + mr;
                break;
            case alRight:
                c->SetBounds(r.Right - mr - w, r.Top + mt, w, r.Height() - mt - mb);
                r.Right -= w + ml + mr;
                break;
            case alClient:
                c->SetBounds(r.Left + ml, r.Top + mt, r.Width() - ml - mr, r.Height() - mt - mb);
                break;
            default:
                break;
            }
        }
    };
    for (TAlign edge : {alTop, alBottom, alLeft, alRight, alClient}) place(edge);
    FAligning = false;
    if (OnAligned) OnAligned(this);
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* c : FControls) c->ParentFontChanged();
}

void TWinControl::ColorChanged()
{
    TControl::ColorChanged();
    for (TControl* c : FControls) c->ParentColorChanged();
}

void TWinControl::ChangeScale(int FromDpi, int ToDpi)
{
    // The children are aligned once, when every length has its new value, and
    // the font changes after them (a holder may size itself by them then).
    const bool aligning = FAligning;
    FAligning = true;
    ScaleLengths(FromDpi, ToDpi);
    for (TControl* c : FControls) {
        const int width = c->FWidth, height = c->FHeight;
        c->ChangeScale(c->FCurrentDpi, ToDpi);
        if (c->FWidth != width || c->FHeight != height) c->Resize();
    }
    ScaleFont();
    FAligning = aligning;
    Realign();
}

// ---------------------------------------------------------------- TRangeControl

void TRangeControl::SetParams(int APosition, int AMin, int AMax)
{
    if (AMax < AMin) AMax = AMin;
    const bool rangeChanged = AMin != FMin || AMax != FMax;
    FMin = AMin;
    FMax = AMax;
    const int old = FPosition;
    FPosition = std::clamp(APosition, FMin, MaxPosition());
    if (rangeChanged || FPosition != old) PushParams();
    if (FPosition != old && OnChange) OnChange(this);
}

void TWinControl::UpdateTooltips()
{
    for (TControl* c : FControls) {
        c->UpdateTooltip();
        if (auto* holder = dynamic_cast<TWinControl*>(c)) holder->UpdateTooltips();
    }
}

void TWinControl::HintSettingsChanged()
{
    TControl::HintSettingsChanged();
    for (TControl* c : FControls)
        if (c->ParentShowHint()) c->HintSettingsChanged();
}
