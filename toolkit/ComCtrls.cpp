#include "toolkit/ComCtrls.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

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
    FSimpleText = Value;
    PushText();
}

// ---------------------------------------------------------------- TTrackBar

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 150, 45);
    SetTabStop(true);
    SetParentColor(true);
}

void TTrackBar::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.WinClassName = TRACKBAR_CLASSW;
    Params.OwnClass = false;
    Params.Style |= (FOrientation == trVertical ? TBS_VERT : TBS_HORZ);
    if (FTickStyle == tsAuto) Params.Style |= TBS_AUTOTICKS;
    else Params.Style |= TBS_NOTICKS;
}

void TTrackBar::InitWnd()
{
    TWinControl::InitWnd();
    PushRange();
    SendMessageW(H(FHandle), TBM_SETTICFREQ, static_cast<WPARAM>(FFrequency), 0);
    SendMessageW(H(FHandle), TBM_SETLINESIZE, 0, static_cast<LPARAM>(FLineSize));
    SendMessageW(H(FHandle), TBM_SETPAGESIZE, 0, static_cast<LPARAM>(FPageSize));
}

void TTrackBar::PushRange()
{
    if (!FHandle) return;
    SendMessageW(H(FHandle), TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(FMin));
    SendMessageW(H(FHandle), TBM_SETRANGEMAX, FALSE, static_cast<LPARAM>(FMax));
    SendMessageW(H(FHandle), TBM_SETPOS, TRUE, static_cast<LPARAM>(FPosition));
}

void TTrackBar::SetRange(int AMin, int AMax)
{
    if (AMax < AMin) AMax = AMin;
    FMin = AMin;
    FMax = AMax;
    int old = FPosition;
    FPosition = std::clamp(FPosition, FMin, FMax);
    PushRange();
    if (FPosition != old && OnChange) OnChange(this);
}

void TTrackBar::SetPosition(int Value)
{
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition) return;
    FPosition = Value;
    if (FHandle) SendMessageW(H(FHandle), TBM_SETPOS, TRUE, static_cast<LPARAM>(FPosition));
    if (OnChange) OnChange(this);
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
    return TWinControl::ReflectedMessage(Message);
}
