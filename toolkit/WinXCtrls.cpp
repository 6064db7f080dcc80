#include "toolkit/WinXCtrls.h"

#include <windows.h>

#include <algorithm>

namespace {
HWND H(THandle h) { return static_cast<HWND>(h); }
} // namespace

TToggleSwitch::TToggleSwitch(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 73, 20);
    SetTabStop(true);
    SetParentColor(true);
}

void TToggleSwitch::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.WinClassName = L"BUTTON";
    Params.OwnClass = false;
    Params.Style |= BS_OWNERDRAW;
    Params.Caption = IsOn() ? CaptionOn : CaptionOff;
}

void TToggleSwitch::SetState(TToggleSwitchState Value)
{
    if (Value == FState) return;
    FState = Value;
    // The window text names the state, for screen readers and tests.
    if (FHandle) SetWindowTextW(H(FHandle), (IsOn() ? CaptionOn : CaptionOff).c_str());
    Invalidate();
    Click();
}

bool TToggleSwitch::ReflectedMessage(TMessage& Message)
{
    if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == BN_CLICKED) {
        Toggle();
        return true;
    }
    if (Message.Msg == WM_DRAWITEM) {
        Draw(reinterpret_cast<void*>(Message.LParam));
        Message.Result = TRUE;
        return true;
    }
    return TWinControl::ReflectedMessage(Message);
}

void TToggleSwitch::Draw(void* DrawItem)
{
    auto* item = static_cast<DRAWITEMSTRUCT*>(DrawItem);
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    HBRUSH back = CreateSolidBrush(ColorToRGB(EffectiveColor()));
    FillRect(dc, &r, back);
    DeleteObject(back);

    // The track: a pill twice as wide as high; the thumb sits at the end of the state.
    int h = std::min<int>(r.bottom - r.top - 4, 20), w = h * 2;
    int top = r.top + (r.bottom - r.top - h) / 2;
    RECT track{r.left + 2, top, r.left + 2 + w, top + h};
    uint32_t accent = Enabled() ? ColorToRGB(clHighlight) : ColorToRGB(clGrayText);
    uint32_t line = Enabled() ? ColorToRGB(clWindowText) : ColorToRGB(clGrayText);
    HBRUSH fill = CreateSolidBrush(IsOn() ? accent : ColorToRGB(clWindow));
    HPEN pen = CreatePen(PS_SOLID, 1, IsOn() ? accent : line);
    HGDIOBJ oldBrush = SelectObject(dc, fill), oldPen = SelectObject(dc, pen);
    RoundRect(dc, track.left, track.top, track.right, track.bottom, h, h);
    HBRUSH thumb = CreateSolidBrush(IsOn() ? ColorToRGB(clWindow) : line);
    SelectObject(dc, thumb);
    SelectObject(dc, GetStockObject(NULL_PEN));
    int d = h - 6, x = IsOn() ? track.right - 3 - d : track.left + 3;
    Ellipse(dc, x, track.top + 3, x + d + 1, track.top + 3 + d + 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
    DeleteObject(thumb);

    const std::wstring& caption = IsOn() ? CaptionOn : CaptionOff;
    RECT text{track.right + 6, r.top, r.right, r.bottom};
    HGDIOBJ oldFont = SelectObject(dc, Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Enabled() ? ColorToRGB(Font().Color()) : ColorToRGB(clGrayText));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &text);
}
