#include <windows.h>
#include <commctrl.h>

#include "toolkit/Forms.h"

#include <algorithm>
#include <cstdlib>
#include <future>

#include "core/QuillCore.Error.h"
#include "core/platform/Platform.h"
#include "toolkit/Internal.h"
#include "toolkit/Menus.h"

void TAppAccessApply(THandle Tooltip);
void TAppAccessClearMain();

namespace {

HWND H(THandle h) { return static_cast<HWND>(h); }
TRect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The work area of the monitor that holds most of the rectangle. Asked of that
// monitor alone: a dragged window asks on every move.
TRect WorkAreaAround(const RECT& r)
{
    MONITORINFO info{sizeof(info)};
    if (!GetMonitorInfoW(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) return Screen->WorkAreaRect();
    return ToRect(info.rcWork);
}

constexpr UINT WM_QUILL_QUEUED = WM_APP + 0x3A0;  // lParam: a heap std::function to run
constexpr UINT WM_QUILL_RELEASE = WM_APP + 0x3A1; // a form frees itself

TScreen gScreen;
TApplication gApplication;

} // namespace

TApplication* Application = &gApplication;
TScreen* Screen = &gScreen;

struct TScreenAccess {
    static std::vector<TForm*>& Forms() { return gScreen.FForms; }
};

namespace toolkit_internal {

void RegisterForm(TForm* Form) { TScreenAccess::Forms().push_back(Form); }

void UnregisterForm(TForm* Form)
{
    auto& forms = TScreenAccess::Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), Form), forms.end());
}

void RepaintAllForms()
{
    for (TForm* form : TScreenAccess::Forms()) {
        form->RefreshColors();
        if (form->HandleAllocated())
            RedrawWindow(H(form->Handle()), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
}

int ShowMessageBox(const std::wstring& Text, const std::wstring& Caption, int Flags)
{
    return Application->MessageBox(Text, Caption.empty() ? Application->Title() : Caption, Flags);
}

void HandleException(std::exception_ptr Error) { Application->HandleException(Error); }

bool UpdateToolHint(TForm* Form, TControl* Control, const std::wstring& Text)
{
    // Without a tooltip yet there is nothing to update: it takes every hint when made.
    if (!Form->TooltipAllocated() || !Form->HandleAllocated() || !Control->HandleAllocated()) return false;
    HWND tip = H(Form->TooltipHandle());
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    // No TTF_SUBCLASS: the tooltip would subclass the control's window and look
    // its data up in a window property on every message (a round trip to the
    // Wine server each); the control relays its mouse messages instead.
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = H(Form->Handle());
    ti.uId = reinterpret_cast<UINT_PTR>(Control->Handle());
    std::wstring text = Text;
    ti.lpszText = text.data();
    if (text.empty()) {
        SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        return false;
    }
    TTTOOLINFOW existing = ti;
    existing.lpszText = nullptr;
    if (SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&existing)))
        SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    else
        return SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
    return true;
}

void RelayToolMessage(TForm* Form, TControl* Control, const TMessage& Message)
{
    if (!Form || !Form->TooltipAllocated()) return;
    HWND tip = H(Form->TooltipHandle());
    MSG msg{H(Control->Handle()), Message.Msg, Message.WParam, Message.LParam, static_cast<DWORD>(GetMessageTime()), {}};
    const DWORD pos = GetMessagePos();
    msg.pt = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

} // namespace toolkit_internal

// ---------------------------------------------------------------- TForm

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    SetLoading(true);
    FVisible = false;
    SetBoundsFields(0, 0, 320, 240);
    FollowFont(Application->DefaultFont());
    SetParentFont(false);
    toolkit_internal::RegisterForm(this);
}

TForm::~TForm()
{
    MarkDestroying();
    if (Application->MainForm() == this) TAppAccessClearMain();
    toolkit_internal::UnregisterForm(this);
    DestroyHandle();
}

void TForm::SetName(const std::wstring& Value)
{
    std::wstring name = Value;
    for (int n = 1; !name.empty() && Owner(); ++n) {
        TComponent* other = Owner()->FindComponent(name);
        if (!other || other == this) break;
        name = Value + L"_" + std::to_wstring(n);
    }
    TWinControl::SetName(name);
}

void TForm::AfterConstruction()
{
    // Built in design values: from here on in pixels at the screen's DPI, and
    // no larger than the work area (a high scale on a small screen).
    if (!Parent()) {
        ScaleForDpi(ScreenPixelsPerInch());
        const TRect work = Screen->MonitorFromRect(BoundsRect()).WorkareaRect;
        const int width = std::min(Width(), work.Width()), height = std::min(Height(), work.Height());
        if (width != Width() || height != Height())
            SetBounds(std::clamp(Left(), work.Left, work.Right - width), std::clamp(Top(), work.Top, work.Bottom - height),
                      width, height);
    }
    for (TComponent* c : std::vector<TComponent*>(ComponentList())) c->Loaded();
    Loaded();
    if (OnCreate) OnCreate(this);
}

void TForm::BeforeDestruction()
{
    if (FDestroyCalled) return;
    FDestroyCalled = true;
    DoDestroy();
}

void TForm::DoDestroy()
{
    if (OnDestroy) OnDestroy(this);
}

void TForm::ParentFontChanged()
{
    if (!ParentFont()) return;
    if (Parent())
        TWinControl::ParentFontChanged();
    else
        FollowFont(Application->DefaultFont());
}

void TForm::ColorChanged()
{
    TWinControl::ColorChanged();
    if (FHandle) RedrawWindow(H(FHandle), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TForm::SetBorderIcons(TBorderIcons Value)
{
    if (Value == FBorderIcons) return;
    FBorderIcons = Value;
    RecreateWnd();
}

TWindowState TForm::WindowState() const
{
    if (FHandle && IsWindowVisible(H(FHandle))) {
        if (IsIconic(H(FHandle))) return wsMinimized;
        if (IsZoomed(H(FHandle))) return wsMaximized;
        return wsNormal;
    }
    return FWindowState;
}

void TForm::SetWindowState(TWindowState Value)
{
    FWindowState = Value;
    if (FHandle && IsWindowVisible(H(FHandle)))
        ShowWindow(H(FHandle), Value == wsMinimized ? SW_MINIMIZE : Value == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

void TForm::SetAlphaBlend(bool Value)
{
    FAlphaBlend = Value;
    ApplyAlpha();
}

void TForm::SetAlphaBlendValue(uint8_t Value)
{
    FAlphaBlendValue = Value;
    ApplyAlpha();
}

void TForm::ApplyAlpha()
{
    if (!FHandle || Parent()) return;
    LONG ex = GetWindowLongW(H(FHandle), GWL_EXSTYLE);
    if (FAlphaBlend) {
        SetWindowLongW(H(FHandle), GWL_EXSTYLE, ex | WS_EX_LAYERED);
        SetLayeredWindowAttributes(H(FHandle), 0, FAlphaBlendValue, LWA_ALPHA);
    } else if (ex & WS_EX_LAYERED) {
        SetWindowLongW(H(FHandle), GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    }
}

void TForm::SetAcceptFiles(bool Value)
{
    FAcceptFiles = Value;
    if (!FHandle) return;
    LONG ex = GetWindowLongW(H(FHandle), GWL_EXSTYLE);
    SetWindowLongW(H(FHandle), GWL_EXSTYLE, Value ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

void TForm::SetParent(TWinControl* AParent)
{
    if (AParent == Parent()) return;
    bool hadHandle = FHandle != nullptr;
    if (hadHandle) DestroyHandle(); // a top-level window cannot become a child in place
    TWinControl::SetParent(AParent);
    if (AParent) TControl::SetVisible(FVisible);
    if (hadHandle && !FHandle && (AParent == nullptr || AParent->HandleAllocated())) HandleNeeded();
}

void TForm::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
    if (Parent()) return; // embedded: a plain child window
    Params.Style &= ~(WS_CHILD | WS_VISIBLE);
    bool caption = true, system = (FBorderIcons & biSystemMenu) != 0;
    switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; caption = false; break;
    case bsSingle: Params.Style |= WS_CAPTION; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: Params.Style |= WS_CAPTION | DS_MODALFRAME; Params.ExStyle |= WS_EX_DLGMODALFRAME; break;
    case bsToolWindow: Params.Style |= WS_CAPTION; Params.ExStyle |= WS_EX_TOOLWINDOW; break;
    case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; Params.ExStyle |= WS_EX_TOOLWINDOW; break;
    }
    if (caption && system) {
        Params.Style |= WS_SYSMENU;
        bool boxes = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
        if (boxes && (FBorderIcons & biMinimize)) Params.Style |= WS_MINIMIZEBOX;
        if (boxes && (FBorderIcons & biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
        if ((FBorderIcons & biHelp) && !(Params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) Params.ExStyle |= WS_EX_CONTEXTHELP;
    }
    if (Application->MainForm() == this && Application->MainFormOnTaskbar) Params.ExStyle |= WS_EX_APPWINDOW;
    if (FAcceptFiles) Params.ExStyle |= WS_EX_ACCEPTFILES;
    // Other forms belong to the main form's window: no taskbar button of their own.
    TForm* mainForm = Application->MainForm();
    if (mainForm && mainForm != this && mainForm->HandleAllocated() && !mainForm->Parent())
        Params.WndParent = mainForm->FHandle;
    if (FPosition == poDefault || FPosition == poDefaultPosOnly) Params.X = Params.Y = CW_USEDEFAULT;
    if (FPosition == poDefault || FPosition == poDefaultSizeOnly) Params.Width = Params.Height = CW_USEDEFAULT;
}

TRect TForm::ClientRect() const
{
    if (FHandle) return TWinControl::ClientRect();
    // No window yet: the frame that the window will have.
    const TRect frame = FrameAt(CurrentDpi());
    return {0, 0, std::max<int>(0, Width() - frame.Width()), std::max<int>(0, Height() - frame.Height())};
}

TRect TForm::FrameAt(int Dpi) const
{
    uint32_t style = 0, exStyle = 0;
    if (FHandle) {
        style = static_cast<uint32_t>(GetWindowLongW(H(FHandle), GWL_STYLE));
        exStyle = static_cast<uint32_t>(GetWindowLongW(H(FHandle), GWL_EXSTYLE));
    } else {
        TCreateParams p;
        const_cast<TForm*>(this)->CreateParams(p);
        style = p.Style;
        exStyle = p.ExStyle;
    }
    using TAdjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<TAdjust>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT frame{0, 0, 0, 0};
    if (adjustForDpi)
        adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(Dpi));
    else
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return ToRect(frame);
}

void TForm::ScaleBounds(int FromDpi, int ToDpi)
{
    if (Parent()) {
        TWinControl::ScaleBounds(FromDpi, ToDpi);
        return;
    }
    if (FSuggestedRect) {
        const TRect r = ToRect(*static_cast<const RECT*>(FSuggestedRect));
        SetBoundsFields(r.Left, r.Top, r.Width(), r.Height());
    } else {
        const TRect client = ClientRect();
        const TRect frame = FrameAt(ToDpi);
        SetBoundsFields(Left(), Top(), FScaledClient[0].Rescale(client.Width(), FromDpi, ToDpi) + frame.Width(),
                        FScaledClient[1].Rescale(client.Height(), FromDpi, ToDpi) + frame.Height());
    }
    PushBounds();
}

void TForm::ApplyPosition()
{
    if (FPositioned || Parent()) return;
    FPositioned = true;
    auto centreIn = [this](const TRect& area) {
        SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(), Height());
    };
    TForm* other = nullptr;
    switch (FPosition) {
    case poScreenCenter: centreIn(Screen->PrimaryMonitor().BoundsRect); break;
    case poDesktopCenter: centreIn(Screen->DesktopRect()); break;
    case poMainFormCenter: other = Application->MainForm(); break;
    case poOwnerFormCenter: other = dynamic_cast<TForm*>(Owner()); break;
    default: break;
    }
    if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
        if (other && other != this)
            centreIn(other->BoundsRect());
        else
            centreIn(Screen->PrimaryMonitor().BoundsRect);
    }
}

void TForm::CreateWnd()
{
    ApplyPosition();
    TWinControl::CreateWnd();
    // On a monitor of another DPI than the screen's (the system's) one.
    if (!Parent()) ScaleForDpi(WindowDpi(FHandle));
    ApplyAlpha();
    ApplyMenu();
    ApplySystemMenu();
}

void TForm::SetMenu(TMainMenu* Value)
{
    if (Value == FMenu) return;
    FMenu = Value;
    ApplyMenu();
}

void TForm::ApplyMenu()
{
    if (!FHandle || Parent()) return;
    HMENU old = GetMenu(H(FHandle));
    FMenuCommands.clear();
    HMENU bar = nullptr;
    if (FMenu && FBorderStyle != bsDialog) {
        bar = CreateMenu();
        toolkit_internal::FillMenu(bar, FMenu->Items(), FMenuCommands);
    }
    ::SetMenu(H(FHandle), bar);
    if (old) DestroyMenu(old);
    Realign();
}

// System commands keep their low four bits for the system: our ids step by 16.
constexpr unsigned kSystemIdStep = 16;
// Above the menu bar's ids: an item of a sub-menu of the system menu comes as
// WM_COMMAND, not WM_SYSCOMMAND, and must still be told apart.
constexpr unsigned kSystemIdBase = 0x4000;

void TForm::SetSystemMenu(TPopupMenu* Value)
{
    if (Value == FSystemMenu) return;
    if (FSystemMenu) RemoveFreeNotification(FSystemMenu);
    FSystemMenu = Value;
    if (FSystemMenu) FreeNotification(FSystemMenu);
    ApplySystemMenu();
}

void TForm::Notification(TComponent* AComponent)
{
    TWinControl::Notification(AComponent);
    if (AComponent == FSystemMenu) SetSystemMenu(nullptr);
    if (AComponent == FActiveControl) FActiveControl = nullptr;
}

void TForm::ApplySystemMenu()
{
    if (!FHandle || Parent()) return;
    HMENU menu = GetSystemMenu(H(FHandle), FALSE);
    if (!menu) return;
    for (; FSystemMenuAdded > 0 && GetMenuItemCount(menu) > 0; --FSystemMenuAdded)
        DeleteMenu(menu, GetMenuItemCount(menu) - 1, MF_BYPOSITION); // destroys sub-menus too
    FSystemMenuAdded = 0;
    FSystemCommands.clear();
    if (!FSystemMenu || FSystemMenu->Items()->Count() == 0) return;
    const int before = GetMenuItemCount(menu);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    toolkit_internal::FillMenu(menu, FSystemMenu->Items(), FSystemCommands, kSystemIdStep, kSystemIdBase);
    FSystemMenuAdded = GetMenuItemCount(menu) - before;
}

void TForm::MenuCommand(const std::vector<TMenuItem*>& Commands, const TMenuItem* Root, unsigned Id)
{
    if (Id == 0 || Id > Commands.size() || !Root) return;
    TMenuItem* item = Commands[Id - 1];
    // Only an item that is still in the menu: one may have gone since the menu was built.
    std::vector<const TMenuItem*> pending{Root};
    while (!pending.empty()) {
        const TMenuItem* at = pending.back();
        pending.pop_back();
        for (int i = 0; i < at->Count(); ++i) {
            if (at->Items(i) == item) {
                if (item->Enabled) item->Click();
                return;
            }
            pending.push_back(at->Items(i));
        }
    }
}

void TForm::SetActiveControl(TWinControl* Value)
{
    if (Value != FActiveControl) {
        if (FActiveControl) RemoveFreeNotification(FActiveControl);
        FActiveControl = Value;
        if (Value) FreeNotification(Value);
    }
    // While the form is not active it only remembers; activation gives the focus.
    if (Value && FHandle && GetActiveWindow() == H(FHandle) && Value->CanFocus() && !Value->Focused())
        Value->SetFocus();
}

namespace {
// Every windowed control below Parent, depth first, each before its children.
void AddTabOrder(const TWinControl* Parent, std::vector<TWinControl*>& List)
{
    for (TWinControl* c : Parent->TabList()) {
        List.push_back(c);
        AddTabOrder(c, List);
    }
}

bool Focusable(const TWinControl* Control) { return Control->HandleAllocated() && Control->CanFocus(); }

// A tab stop that can take the focus. A container whose controls have tab
// stops (a radio group, a frame) passes the focus on to them instead.
bool IsTabStop(const TWinControl* Control)
{
    if (!Control->TabStop() || !Focusable(Control)) return false;
    std::vector<TWinControl*> below;
    AddTabOrder(Control, below);
    return std::none_of(below.begin(), below.end(), [](const TWinControl* c) { return c->TabStop() && Focusable(c); });
}
} // namespace

TWinControl* TForm::FindNextControl(TWinControl* Current, bool GoForward, bool SameParent) const
{
    if (SameParent && !Current) return nullptr;
    std::vector<TWinControl*> list;
    AddTabOrder(this, list);
    const int count = static_cast<int>(list.size());
    const auto at = std::find(list.begin(), list.end(), Current);
    const int start = at != list.end() ? static_cast<int>(at - list.begin()) : GoForward ? -1 : count;
    for (int step = 1; step <= count; ++step) {
        TWinControl* c = list[static_cast<size_t>(((start + (GoForward ? step : -step)) % count + count) % count)];
        if (c == Current) break;
        if (!SameParent ? IsTabStop(c)
                        : c->Parent() == Current->Parent() && (IsTabStop(c) || (Is<TRadioButton>(c) && Focusable(c))))
            return c;
    }
    return nullptr;
}

void TForm::SelectNext(TWinControl* Current, bool GoForward)
{
    TWinControl* next = FindNextControl(Current, GoForward);
    if (!next) return;
    next->SetFocus();
    // As in a dialog, an edit box reached by Tab has its whole text selected.
    if (SendMessageW(H(next->Handle()), WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(H(next->Handle()), EM_SETSEL, 0, -1);
}

THandle TForm::TooltipHandle()
{
    if (FTooltip || !FHandle || IsDestroying()) return FTooltip;
    FTooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, H(FHandle), nullptr,
                               static_cast<HINSTANCE>(toolkit_internal::Instance()), nullptr);
    if (FTooltip) {
        SendMessageW(H(FTooltip), TTM_SETMAXTIPWIDTH, 0, 400);
        TAppAccessApply(FTooltip);
        UpdateTooltips(); // the hints as they are now, translated or changed since the controls were made
    }
    return FTooltip;
}

void TForm::SetVisible(bool Value)
{
    if (Parent()) {
        TWinControl::SetVisible(Value);
        return;
    }
    if (Value == FVisible && (!Value || (FHandle && IsWindowVisible(H(FHandle))))) return;
    FVisible = Value;
    if (Value) {
        HandleNeeded();
        int cmd = FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : FWindowState == wsMinimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
        ShowWindow(H(FHandle), cmd);
        if (OnShow) OnShow(this);
    } else {
        if (FHandle) {
            FWindowState = WindowState();
            ShowWindow(H(FHandle), SW_HIDE);
        }
        if (OnHide) OnHide(this);
    }
}

void TForm::Show()
{
    SetVisible(true);
    if (FHandle && !Parent()) SetWindowPos(H(FHandle), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

TMonitor TForm::Monitor()
{
    if (FHandle) return Screen->MonitorFromWindow(FHandle);
    return Screen->MonitorFromRect(BoundsRect());
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& Action)
{
    if (OnClose) OnClose(this, Action);
}

void TForm::Close()
{
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TForm::Release()
{
    HandleNeeded();
    PostMessageW(H(FHandle), WM_QUILL_RELEASE, 0, 0);
}

namespace {
struct DisableOthersContext {
    HWND self;
    std::vector<HWND>* list;
};

BOOL CALLBACK DisableOthers(HWND w, LPARAM p)
{
    auto* c = reinterpret_cast<DisableOthersContext*>(p);
    if (w != c->self && IsWindowVisible(w) && IsWindowEnabled(w)) {
        EnableWindow(w, FALSE);
        c->list->push_back(w);
    }
    return TRUE;
}
} // namespace

int TForm::ShowModal()
{
    if (FModal || Showing()) throw EQuillError(L"Cannot make a visible window modal");
    HandleNeeded();
    // Every other window of this thread waits while the form is up.
    std::vector<HWND> disabled;
    DisableOthersContext ctx{H(FHandle), &disabled};
    EnumThreadWindows(GetCurrentThreadId(), DisableOthers, reinterpret_cast<LPARAM>(&ctx));
    FModal = true;
    FModalResult = mrNone;
    TCloseAction action = caHide;
    try {
        Show();
        for (;;) {
            Application->HandleMessage();
            if (Application->Terminated()) FModalResult = mrCancel;
            if (FModalResult == mrNone) continue;
            action = caNone;
            if (CloseQuery()) {
                action = caHide;
                DoClose(action);
            }
            if (action != caNone || Application->Terminated()) break;
            FModalResult = mrNone;
        }
    } catch (...) {
        FModal = false;
        for (HWND w : disabled) EnableWindow(w, TRUE);
        throw;
    }
    FModal = false;
    for (HWND w : disabled) EnableWindow(w, TRUE);
    Hide();
    if (Application->Terminated()) PostQuitMessage(0); // the outer loop ends too
    int result = FModalResult;
    if (action == caFree) Release();
    return result;
}

void TForm::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CLOSE:
        Close();
        Message.Result = 0;
        return;
    case WM_QUILL_RELEASE:
        Free(); // nothing of this object may be touched after this
        return;
    case WM_WINDOWPOSCHANGING:
        if (ScreenSnap && !Parent()) {
            auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
            if (!(wp->flags & SWP_NOMOVE)) {
                int w = (wp->flags & SWP_NOSIZE) ? Width() : wp->cx, h = (wp->flags & SWP_NOSIZE) ? Height() : wp->cy;
                const TRect work = WorkAreaAround({wp->x, wp->y, wp->x + w, wp->y + h});
                if (std::abs(wp->x - work.Left) < SnapBuffer) wp->x = work.Left;
                else if (std::abs(wp->x + w - work.Right) < SnapBuffer) wp->x = work.Right - w;
                if (std::abs(wp->y - work.Top) < SnapBuffer) wp->y = work.Top;
                else if (std::abs(wp->y + h - work.Bottom) < SnapBuffer) wp->y = work.Bottom - h;
            }
        }
        break;
    case WM_INITMENU:
        // The items are read again each time the menu opens (checks, captions).
        if (FMenu && reinterpret_cast<HMENU>(Message.WParam) == GetMenu(H(FHandle))) {
            toolkit_internal::ClearMenu(GetMenu(H(FHandle)));
            FMenuCommands.clear();
            toolkit_internal::FillMenu(GetMenu(H(FHandle)), FMenu->Items(), FMenuCommands);
            DrawMenuBar(H(FHandle));
        }
        break;
    case WM_COMMAND:
        if (Message.LParam == 0 && HIWORD(Message.WParam) == 0) { // a menu command
            if (const unsigned id = LOWORD(Message.WParam); id > kSystemIdBase)
                MenuCommand(FSystemCommands, FSystemMenu ? FSystemMenu->Items() : nullptr, (id - kSystemIdBase) / kSystemIdStep);
            else
                MenuCommand(FMenuCommands, FMenu ? FMenu->Items() : nullptr, id);
            Message.Result = 0;
            return;
        }
        break;
    case WM_INITMENUPOPUP:
        // The system menu opens; not one of its sub-menus, which refilling would destroy while it shows.
        if (HIWORD(Message.LParam) && FSystemMenu && reinterpret_cast<HMENU>(Message.WParam) == GetSystemMenu(H(FHandle), FALSE)) {
            if (FSystemMenu->OnPopup) FSystemMenu->OnPopup(FSystemMenu);
            ApplySystemMenu();
        }
        break;
    case WM_SYSCOMMAND:
        if (const unsigned id = Message.WParam & 0xFFF0; id > kSystemIdBase && id < SC_SIZE) {
            MenuCommand(FSystemCommands, FSystemMenu ? FSystemMenu->Items() : nullptr, (id - kSystemIdBase) / kSystemIdStep);
            Message.Result = 0;
            return;
        }
        break;
    case WM_ACTIVATE:
        // The focus goes back to the control that had it (the system would give it to the form's window).
        if (LOWORD(Message.WParam) != WA_INACTIVE && !HIWORD(Message.WParam)) {
            TWinControl* target = FActiveControl && Focusable(FActiveControl) ? FActiveControl : FindNextControl(nullptr, true);
            if (target) {
                target->SetFocus();
                Message.Result = 0;
                return;
            }
        }
        break;
    case WM_DPICHANGED:
        // Moved to a monitor of another scale: the rectangle the system
        // suggests keeps the window under the pointer at its new size.
        FSuggestedRect = reinterpret_cast<const RECT*>(Message.LParam);
        try {
            ScaleForDpi(LOWORD(Message.WParam));
        } catch (...) {
            FSuggestedRect = nullptr;
            throw;
        }
        FSuggestedRect = nullptr;
        Message.Result = 0;
        return;
    case WM_NCDESTROY:
        FTooltip = nullptr; // owned by our window, gone with it
        break;
    default:
        break;
    }
    TWinControl::WndProc(Message);
}

// ---------------------------------------------------------------- TApplication

struct TAppAccess {
    static LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM w, LPARAM l)
    {
        if (msg == WM_QUILL_QUEUED) {
            auto* call = reinterpret_cast<platform::QueuedCall*>(l);
            try {
                (*call)();
            } catch (...) {
                Application->HandleException(std::current_exception());
            }
            delete call;
            return 0;
        }
        return DefWindowProcW(h, msg, w, l);
    }

    static void ApplyHints(HWND tip)
    {
        SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, Application->HintPause());
        SendMessageW(tip, TTM_SETDELAYTIME, TTDT_RESHOW, Application->HintShortPause());
        SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, std::clamp(Application->HintHidePause(), 0, 32767));
        SendMessageW(tip, TTM_SETTIPBKCOLOR, ColorToRGB(Application->HintColor()), 0);
        SendMessageW(tip, TTM_ACTIVATE, Application->ShowHint(), 0);
    }
};

void TAppAccessApply(THandle Tooltip) { TAppAccess::ApplyHints(H(Tooltip)); }
void TAppAccessClearMain() { Application->FMainForm = nullptr; }

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    DestroyComponents();
    if (FHandle) {
        platform::SetQueueHook(nullptr);
        // Calls that never ran are freed with the window.
        MSG msg;
        while (PeekMessageW(&msg, H(FHandle), WM_QUILL_QUEUED, WM_QUILL_QUEUED, PM_REMOVE))
            delete reinterpret_cast<platform::QueuedCall*>(msg.lParam);
        DestroyWindow(H(FHandle));
        FHandle = nullptr;
    }
}

void TApplication::Initialize()
{
    if (FHandle) return;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = TAppAccess::WndProc;
    wc.hInstance = static_cast<HINSTANCE>(toolkit_internal::Instance());
    wc.lpszClassName = L"QuillApplication";
    RegisterClassExW(&wc);
    FHandle = CreateWindowExW(WS_EX_TOOLWINDOW, L"QuillApplication", FTitle.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, wc.hInstance, nullptr);
    if (!FHandle) throw EQuillError(L"Cannot create the application window");
    HWND target = H(FHandle);
    platform::SetQueueHook([target](platform::QueuedCall call) {
        auto* heap = new platform::QueuedCall(std::move(call));
        if (!PostMessageW(target, WM_QUILL_QUEUED, 0, reinterpret_cast<LPARAM>(heap))) delete heap;
    });
    // Anything queued before the hook existed runs from the loop.
    platform::QueueToMainThread([] { platform::ProcessQueuedCalls(); });
}

THandle TApplication::Handle()
{
    Initialize();
    return FHandle;
}

void TApplication::SetTitle(const std::wstring& Value)
{
    FTitle = Value;
    if (FHandle) SetWindowTextW(H(FHandle), Value.c_str());
}

std::wstring TApplication::ExeName() const { return platform::ExecutablePath(); }

TForm* TApplication::CreateFormWith(const std::function<TForm*(TComponent*)>& Construct)
{
    // As usual, a form becomes the main form once it is fully built.
    TForm* form = Construct(this);
    form->AfterConstruction();
    if (!FMainForm) FMainForm = form;
    return form;
}

void TApplication::Run()
{
    Initialize();
    FTerminated = false;
    if (FMainForm && ShowMainForm && !FMainForm->Visible()) FMainForm->Show();
    while (!FTerminated) HandleMessage();
}

void TApplication::Terminate() { PostQuitMessage(0); }

namespace {
// Gives a key to the form's OnKeyDown first; true when the handler took it.
bool PreviewKey(TForm* form, const MSG& msg)
{
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    uint16_t key = static_cast<uint16_t>(msg.wParam);
    try {
        form->OnKeyDown(form, key, shift);
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
    return key == 0;
}

// The control of the focused window (or of the nearest parent that has one).
TWinControl* ControlOf(HWND Wnd)
{
    for (; Wnd; Wnd = GetParent(Wnd))
        if (auto* control = dynamic_cast<TWinControl*>(TControl::FromHandle(Wnd))) return control;
    return nullptr;
}

// The first button below Parent that Esc (the cancel button) or else Enter (the default button) presses.
TButton* FindButton(const TWinControl* Parent, bool Cancel)
{
    for (TWinControl* c : Parent->TabList()) {
        if (auto* button = dynamic_cast<TButton*>(c);
            button && Focusable(button) && (Cancel ? button->Cancel : button->Default()))
            return button;
        if (TButton* inner = FindButton(c, Cancel)) return inner;
    }
    return nullptr;
}

// Presses a button or ticks a check box as a click does: the click goes to its parent.
bool Press(TWinControl* Control)
{
    if (!Control || !Control->HandleAllocated() || !Control->CanFocus()) return false;
    HWND h = H(Control->Handle());
    SendMessageW(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED), reinterpret_cast<LPARAM>(h));
    return true;
}

// The keys that move about a form as in a dialog: Tab and Shift+Tab through
// the tab stops, the arrow keys among the controls beside the focused one,
// Enter for the focused button (else the default button, else it ticks the
// focused check box), Esc for the cancel button. A control that asks for a key
// (WM_GETDLGCODE) keeps it. True when the key was used.
bool DialogKey(TForm* Form, const MSG& Msg)
{
    if (Msg.message != WM_KEYDOWN) return false;
    const WPARAM key = Msg.wParam;
    const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    if (!arrow && key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    const LRESULT code = SendMessageW(Msg.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&Msg));
    TWinControl* current = ControlOf(Msg.hwnd);
    if (current == Form) current = nullptr;
    try {
        if (key == VK_TAB) {
            if (code & DLGC_WANTTAB) return false;
            Form->SelectNext(current, GetKeyState(VK_SHIFT) >= 0);
            return true;
        }
        if (code & DLGC_WANTALLKEYS) return false;
        if (key == VK_RETURN) {
            if (Is<TButton>(current)) return Press(current);
            if (TButton* button = FindButton(Form, false)) return Press(button);
            return Is<TCheckBox>(current) && Press(current);
        }
        if (key == VK_ESCAPE) return Press(FindButton(Form, true));
        if (!current || (code & DLGC_WANTARROWS)) return false;
        if (TWinControl* next = Form->FindNextControl(current, key == VK_RIGHT || key == VK_DOWN, true)) {
            next->SetFocus();
            if (auto* radio = dynamic_cast<TRadioButton*>(next)) radio->SetChecked(true);
        }
        return true;
    } catch (...) {
        Application->HandleException(std::current_exception());
        return true;
    }
}

bool DispatchOne(MSG& msg, bool& terminated)
{
    if (msg.message == WM_QUIT) {
        terminated = true;
        return true;
    }
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    TForm* form = root ? dynamic_cast<TForm*>(TControl::FromHandle(root)) : nullptr;
    if (form && msg.message == WM_KEYDOWN && form->KeyPreview && form->OnKeyDown && PreviewKey(form, msg))
        return true;
    if (form && DialogKey(form, msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}
} // namespace

void TApplication::ProcessMessages()
{
    platform::ProcessQueuedCalls();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchOne(msg, FTerminated);
}

void TApplication::HandleMessage(unsigned TimeoutMs)
{
    platform::ProcessQueuedCalls();
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        MsgWaitForMultipleObjectsEx(0, nullptr, TimeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    }
    DispatchOne(msg, FTerminated);
}

void TApplication::ApplyHintSettings()
{
    for (TForm* form : TScreenAccess::Forms())
        if (form->TooltipAllocated()) TAppAccess::ApplyHints(H(form->TooltipHandle()));
}

void TApplication::SetShowHint(bool Value) { FShowHint = Value; ApplyHintSettings(); }
void TApplication::SetHintColor(TColor Value) { FHintColor = Value; ApplyHintSettings(); }
void TApplication::SetHintPause(int Value) { FHintPause = Value; ApplyHintSettings(); }
void TApplication::SetHintShortPause(int Value) { FHintShortPause = Value; ApplyHintSettings(); }
void TApplication::SetHintHidePause(int Value) { FHintHidePause = Value; ApplyHintSettings(); }

void TApplication::CancelHint()
{
    for (TForm* form : TScreenAccess::Forms())
        if (form->TooltipAllocated()) SendMessageW(H(form->TooltipHandle()), TTM_POP, 0, 0);
}

void TApplication::Minimize()
{
    if (FMainForm && FMainForm->HandleAllocated()) ShowWindow(H(FMainForm->Handle()), SW_MINIMIZE);
}

void TApplication::Restore()
{
    if (FMainForm && FMainForm->HandleAllocated() && IsIconic(H(FMainForm->Handle())))
        ShowWindow(H(FMainForm->Handle()), SW_RESTORE);
}

void TApplication::BringToFront()
{
    if (FMainForm && FMainForm->HandleAllocated()) SetForegroundWindow(H(FMainForm->Handle()));
}

int TApplication::MessageBox(const std::wstring& Text, const std::wstring& Caption, int Flags)
{
    HWND owner = nullptr;
    if (FMainForm && FMainForm->HandleAllocated() && IsWindowVisible(H(FMainForm->Handle())))
        owner = H(FMainForm->Handle());
    return ::MessageBoxW(owner, Text.c_str(), Caption.c_str(), static_cast<UINT>(Flags));
}

void TApplication::Queue(std::function<void()> Call) { platform::QueueToMainThread(std::move(Call)); }

void TApplication::Synchronize(const std::function<void()>& Call)
{
    if (platform::IsMainThread()) {
        Call();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> result = done->get_future();
    Queue([done, &Call] {
        try {
            Call();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    result.get();
}

void TApplication::HandleException(std::exception_ptr Error)
{
    if (OnException) {
        OnException(Error);
        return;
    }
    std::wstring text = L"Unknown error";
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        text = ExceptionMessage(e);
    } catch (...) {
    }
    MessageBox(text, FTitle, MB_ICONERROR | MB_OK);
}

// ---------------------------------------------------------------- TScreen

TForm* TScreen::Forms(int Index) const
{
    if (Index < 0 || Index >= FormCount()) throw ERangeError(L"Form index out of bounds (" + std::to_wstring(Index) + L")");
    return FForms[static_cast<size_t>(Index)];
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
int TScreen::DesktopLeft() const { return GetSystemMetrics(SM_XVIRTUALSCREEN); }
int TScreen::DesktopTop() const { return GetSystemMetrics(SM_YVIRTUALSCREEN); }
int TScreen::DesktopWidth() const { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }
int TScreen::DesktopHeight() const { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }

TRect TScreen::DesktopRect() const
{
    return {DesktopLeft(), DesktopTop(), DesktopLeft() + DesktopWidth(), DesktopTop() + DesktopHeight()};
}

TRect TScreen::WorkAreaRect() const { return PrimaryMonitor().WorkareaRect; }

int TScreen::PixelsPerInch() const { return ScreenPixelsPerInch(); }

namespace {
BOOL CALLBACK AddMonitor(HMONITOR m, HDC, LPRECT, LPARAM p)
{
    auto* out = reinterpret_cast<std::vector<TMonitor>*>(p);
    MONITORINFO info{sizeof(info)};
    if (!GetMonitorInfoW(m, &info)) return TRUE;
    TMonitor mon;
    mon.Handle = m;
    mon.MonitorNum = static_cast<int>(out->size());
    mon.Primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    mon.BoundsRect = ToRect(info.rcMonitor);
    mon.WorkareaRect = ToRect(info.rcWork);
    out->push_back(mon);
    return TRUE;
}
} // namespace

std::vector<TMonitor> TScreen::Monitors() const
{
    std::vector<TMonitor> list;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    return list;
}

TMonitor TScreen::PrimaryMonitor() const
{
    auto list = Monitors();
    for (const TMonitor& m : list)
        if (m.Primary) return m;
    if (!list.empty()) return list.front();
    TMonitor fallback;
    fallback.Primary = true;
    fallback.BoundsRect = {0, 0, Width(), Height()};
    fallback.WorkareaRect = fallback.BoundsRect;
    return fallback;
}

namespace {
TMonitor FindMonitor(const TScreen& screen, HMONITOR handle)
{
    for (const TMonitor& m : screen.Monitors())
        if (m.Handle == handle) return m;
    return screen.PrimaryMonitor();
}
} // namespace

TMonitor TScreen::MonitorFromWindow(THandle Wnd) const
{
    return FindMonitor(*this, ::MonitorFromWindow(H(Wnd), MONITOR_DEFAULTTONEAREST));
}

TMonitor TScreen::MonitorFromRect(const TRect& Rect) const
{
    RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
    return FindMonitor(*this, ::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
}

// ---------------------------------------------------------------- TFrame

TFrame::TFrame(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 320, 240);
    SetTabStop(true);
}

void TFrame::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
}
