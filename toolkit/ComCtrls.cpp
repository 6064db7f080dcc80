#include "toolkit/ComCtrls.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "core/QuillCore.Error.h"

namespace {
HWND H(THandle h) { return static_cast<HWND>(h); }
} // namespace

// ---------------------------------------------------------------- TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) { SetBoundsFields(0, 0, 150, 17); }

void TProgressBar::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.WinClassName = PROGRESS_CLASSW;
    Params.OwnClass = false;
    if (FSmooth) Params.Style |= PBS_SMOOTH;
}

void TProgressBar::InitWnd()
{
    TWinControl::InitWnd();
    SendMessageW(H(FHandle), PBM_SETRANGE32, static_cast<WPARAM>(FMin), static_cast<LPARAM>(FMax));
    SendMessageW(H(FHandle), PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

void TProgressBar::SetRange(int AMin, int AMax)
{
    if (AMax < AMin) AMax = AMin;
    FMin = AMin;
    FMax = AMax;
    FPosition = std::clamp(FPosition, FMin, FMax);
    if (FHandle) InitWnd();
}

void TProgressBar::SetPosition(int Value)
{
    FPosition = std::clamp(Value, FMin, FMax);
    if (FHandle) SendMessageW(H(FHandle), PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

void TProgressBar::SetSmooth(bool Value)
{
    if (Value == FSmooth) return;
    FSmooth = Value;
    RecreateWnd();
}

// ---------------------------------------------------------------- TStatusBar

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 200, 19);
    SetAlign(alBottom);
}

void TStatusBar::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.WinClassName = STATUSCLASSNAMEW;
    Params.OwnClass = false;
    // We place it ourselves (alignment), so it must not move itself.
    Params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
}

void TStatusBar::InitWnd()
{
    TWinControl::InitWnd();
    ColorChanged();
    PushText();
}

void TStatusBar::ColorChanged()
{
    TWinControl::ColorChanged();
    if (FHandle) SendMessageW(H(FHandle), SB_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(EffectiveColor())));
}

void TStatusBar::PushText()
{
    if (!FHandle) return;
    SendMessageW(H(FHandle), SB_SIMPLE, FSimplePanel, 0);
    WPARAM part = FSimplePanel ? SB_SIMPLEID : 0;
    SendMessageW(H(FHandle), SB_SETTEXTW, part, reinterpret_cast<LPARAM>(FSimpleText.c_str()));
}

void TStatusBar::SetSimplePanel(bool Value)
{
    FSimplePanel = Value;
    PushText();
}

void TStatusBar::SetSimpleText(const std::wstring& Value)
{
    if (Value == FSimpleText) return;
    FSimpleText = Value;
    PushText();
    if (FHandle) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, H(FHandle), OBJID_CLIENT, CHILDID_SELF);
}

// ---------------------------------------------------------------- TTrackBar

TTrackBar::TTrackBar(TComponent* AOwner) : TRangeControl(AOwner)
{
    FMax = 10;
    SetBoundsFields(0, 0, 150, 45);
    SetTabStop(true);
    SetParentColor(true);
}

void TTrackBar::CreateParams(TCreateParams& Params)
{
    TRangeControl::CreateParams(Params);
    Params.WinClassName = TRACKBAR_CLASSW;
    Params.OwnClass = false;
    Params.Style |= (FOrientation == trVertical ? TBS_VERT : TBS_HORZ);
    if (FTickStyle == tsAuto) Params.Style |= TBS_AUTOTICKS;
    else Params.Style |= TBS_NOTICKS;
}

void TTrackBar::InitWnd()
{
    TRangeControl::InitWnd();
    PushParams();
    SendMessageW(H(FHandle), TBM_SETTICFREQ, static_cast<WPARAM>(FFrequency), 0);
    SendMessageW(H(FHandle), TBM_SETLINESIZE, 0, static_cast<LPARAM>(FLineSize));
    SendMessageW(H(FHandle), TBM_SETPAGESIZE, 0, static_cast<LPARAM>(FPageSize));
}

void TTrackBar::PushParams()
{
    if (!FHandle) return;
    SendMessageW(H(FHandle), TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(FMin));
    SendMessageW(H(FHandle), TBM_SETRANGEMAX, FALSE, static_cast<LPARAM>(FMax));
    SendMessageW(H(FHandle), TBM_SETPOS, TRUE, static_cast<LPARAM>(FPosition));
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
    if (Value == FOrientation) return;
    FOrientation = Value;
    RecreateWnd();
}

void TTrackBar::SetTickStyle(TTickStyle Value)
{
    if (Value == FTickStyle) return;
    FTickStyle = Value;
    RecreateWnd();
}

void TTrackBar::SetFrequency(int Value)
{
    FFrequency = std::max(1, Value);
    if (FHandle) SendMessageW(H(FHandle), TBM_SETTICFREQ, static_cast<WPARAM>(FFrequency), 0);
}

void TTrackBar::SetLineSize(int Value)
{
    FLineSize = std::max(1, Value);
    if (FHandle) SendMessageW(H(FHandle), TBM_SETLINESIZE, 0, static_cast<LPARAM>(FLineSize));
}

void TTrackBar::SetPageSize(int Value)
{
    FPageSize = std::max(1, Value);
    if (FHandle) SendMessageW(H(FHandle), TBM_SETPAGESIZE, 0, static_cast<LPARAM>(FPageSize));
}

bool TTrackBar::ReflectedMessage(TMessage& Message)
{
    // The bar moved itself (mouse or keyboard) and tells its parent.
    if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) {
        SetPosition(static_cast<int>(SendMessageW(H(FHandle), TBM_GETPOS, 0, 0)));
        Message.Result = 0;
        return true;
    }
    return TRangeControl::ReflectedMessage(Message);
}

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    SetAlign(alClient);
    SetVisible(false);
}

void TTabSheet::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Caption.clear(); // the caption is the tab's
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
}

TTabSheet::~TTabSheet()
{
    if (PageControl()) SetParent(nullptr); // the page control forgets this page
}

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

void TTabSheet::SetParent(TWinControl* AParent)
{
    TPageControl* old = PageControl();
    TWinControl::SetParent(AParent);
    if (old) old->PagesChanged();
    if (TPageControl* now = PageControl()) now->PagesChanged();
}

int TTabSheet::PageIndex() const
{
    TPageControl* control = PageControl();
    if (!control) return -1;
    auto pages = control->PageList();
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TTabSheet::TextChanged()
{
    if (TPageControl* control = PageControl()) control->PagesChanged();
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 289, 193);
    SetTabStop(true);
}

void TPageControl::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.WinClassName = WC_TABCONTROLW;
    Params.OwnClass = false;
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TPageControl::InitWnd()
{
    TWinControl::InitWnd();
    PagesChanged();
}

std::vector<TTabSheet*> TPageControl::PageList() const
{
    std::vector<TTabSheet*> pages;
    for (TControl* c : ControlList())
        if (auto* sheet = dynamic_cast<TTabSheet*>(c)) pages.push_back(sheet);
    return pages;
}

int TPageControl::PageCount() const { return static_cast<int>(PageList().size()); }

TTabSheet* TPageControl::Pages(int Index) const
{
    auto pages = PageList();
    if (Index < 0 || Index >= static_cast<int>(pages.size()))
        throw ERangeError(L"Page index out of bounds (" + std::to_wstring(Index) + L")");
    return pages[static_cast<size_t>(Index)];
}

void TPageControl::PagesChanged()
{
    auto pages = PageList();
    if (FActivePage && std::find(pages.begin(), pages.end(), FActivePage) == pages.end()) FActivePage = nullptr;
    if (!FActivePage && !pages.empty()) FActivePage = pages.front();
    if (FHandle && !IsDestroying()) {
        HWND h = H(FHandle);
        SendMessageW(h, TCM_DELETEALLITEMS, 0, 0);
        for (size_t i = 0; i < pages.size(); ++i) {
            std::wstring caption = pages[i]->Caption();
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = caption.data();
            SendMessageW(h, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
    }
    ShowActive();
    Realign(); // the tab rows may have changed
}

void TPageControl::ShowActive()
{
    if (IsDestroying()) return;
    for (TTabSheet* sheet : PageList()) sheet->SetVisible(sheet == FActivePage);
    if (FHandle) SendMessageW(H(FHandle), TCM_SETCURSEL, static_cast<WPARAM>(ActivePageIndex()), 0);
}

void TPageControl::SetActivePage(TTabSheet* Value)
{
    if (Value && Value->PageControl() != this) return;
    FActivePage = Value;
    ShowActive();
}

void TPageControl::SetActivePageIndex(int Value)
{
    auto pages = PageList();
    SetActivePage(Value >= 0 && Value < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(Value)] : nullptr);
}

TRect TPageControl::AlignArea() const
{
    RECT r{0, 0, Width(), Height()};
    if (FHandle) {
        GetClientRect(H(FHandle), &r);
        SendMessageW(H(FHandle), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    } else {
        r.top += TextExtent(Font(), L"0").Y + 8;
        InflateRect(&r, -4, -4);
    }
    return {r.left, r.top, r.right, r.bottom};
}

bool TPageControl::ReflectedMessage(TMessage& Message)
{
    if (Message.Msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(Message.LParam)->code == static_cast<UINT>(TCN_SELCHANGE)) {
        int index = static_cast<int>(SendMessageW(H(FHandle), TCM_GETCURSEL, 0, 0));
        SetActivePageIndex(index);
        if (OnChange) OnChange(this);
        return true;
    }
    return TWinControl::ReflectedMessage(Message);
}

// ---------------------------------------------------------------- THotKey

namespace {
// Our shortcut bits and the control's modifier byte (HOTKEYF_*).
WORD ToHotKeyWord(TShortCut key)
{
    BYTE modifiers = ((key & scShift) ? HOTKEYF_SHIFT : 0) | ((key & scCtrl) ? HOTKEYF_CONTROL : 0) |
                     ((key & scAlt) ? HOTKEYF_ALT : 0);
    return MAKEWORD(LOBYTE(key), modifiers);
}

TShortCut FromHotKeyWord(WORD word)
{
    BYTE modifiers = HIBYTE(word);
    return static_cast<TShortCut>(LOBYTE(word) | ((modifiers & HOTKEYF_SHIFT) ? scShift : 0) |
                                  ((modifiers & HOTKEYF_CONTROL) ? scCtrl : 0) | ((modifiers & HOTKEYF_ALT) ? scAlt : 0));
}
} // namespace

THotKey::THotKey(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 121, 19);
    SetTabStop(true);
}

void THotKey::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.WinClassName = HOTKEY_CLASSW;
    Params.OwnClass = false;
}

void THotKey::InitWnd()
{
    TWinControl::InitWnd();
    SendMessageW(H(FHandle), HKM_SETHOTKEY, ToHotKeyWord(FHotKey), 0);
}

TShortCut THotKey::HotKey() const
{
    if (!FHandle) return FHotKey;
    return FromHotKeyWord(LOWORD(SendMessageW(H(FHandle), HKM_GETHOTKEY, 0, 0)));
}

void THotKey::SetHotKey(TShortCut Value)
{
    // Bits the control cannot show (0x1F00) are dropped, as the control would.
    FHotKey = static_cast<TShortCut>(Value & (0xFF | scShift | scCtrl | scAlt));
    if (FHandle) SendMessageW(H(FHandle), HKM_SETHOTKEY, ToHotKeyWord(FHotKey), 0);
}

bool THotKey::ReflectedMessage(TMessage& Message)
{
    if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == EN_CHANGE) {
        FHotKey = HotKey();
        if (OnChange) OnChange(this);
        return true;
    }
    return TWinControl::ReflectedMessage(Message);
}

// ---------------------------------------------------------------- TUpDown

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) { SetBoundsFields(0, 0, 17, 21); }

void TUpDown::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.WinClassName = UPDOWN_CLASSW;
    Params.OwnClass = false;
    Params.Style |= UDS_ARROWKEYS;
}

void TUpDown::InitWnd()
{
    TWinControl::InitWnd();
    SendMessageW(H(FHandle), UDM_SETRANGE32, static_cast<WPARAM>(Min), Max);
    SendMessageW(H(FHandle), UDM_SETPOS32, 0, Position);
}

bool TUpDown::ReflectedMessage(TMessage& Message)
{
    if (Message.Msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(Message.LParam)->code == static_cast<UINT>(UDN_DELTAPOS)) {
        int delta = reinterpret_cast<NMUPDOWN*>(Message.LParam)->iDelta;
        if (OnClick) OnClick(this, delta > 0 ? btNext : btPrev);
        Message.Result = 1; // the arrows keep their position: they only report clicks
        return true;
    }
    if (Message.Msg == WM_VSCROLL || Message.Msg == WM_HSCROLL) { // the click again, as a scroll message
        Message.Result = 0;
        return true;
    }
    return TWinControl::ReflectedMessage(Message);
}
