#include "toolkit/Spin.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "core/QuillCore.h"

namespace {
HWND H(THandle h) { return static_cast<HWND>(h); }
} // namespace

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) { FText = L"0"; }

void TSpinEdit::CreateParams(TCreateParams& Params)
{
    TCustomEdit::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
}

void TSpinEdit::InitWnd()
{
    TCustomEdit::InitWnd();
    FArrows = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, 0, 0, 0, 0,
                              H(FHandle), nullptr, static_cast<HINSTANCE>(GetModuleHandleW(nullptr)), nullptr);
    // The arrows only report clicks (UDN_DELTAPOS); the value lives in the text.
    SendMessageW(H(FArrows), UDM_SETRANGE32, 0, 100);
    SendMessageW(H(FArrows), UDM_SETPOS32, 0, 50);
    PlaceArrows();
}

void TSpinEdit::PlaceArrows()
{
    if (!FArrows) return;
    RECT r{};
    GetClientRect(H(FHandle), &r);
    int width = std::min<int>(SystemMetricForDpi(SM_CXVSCROLL, CurrentDpi()), r.right / 2);
    SetWindowPos(H(FArrows), nullptr, r.right - width, 0, width, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(H(FHandle), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width));
}

int TSpinEdit::Limit(int NewValue) const
{
    if (FMinValue == 0 && FMaxValue == 0) return NewValue;
    return std::clamp(NewValue, FMinValue, std::max(FMinValue, FMaxValue));
}

int TSpinEdit::Value() const
{
    int value = FMinValue;
    if (!TryStrToInt(GetText(), value)) value = FMinValue;
    return Limit(value);
}

void TSpinEdit::SetValue(int NewValue) { SetText(std::to_wstring(Limit(NewValue))); }

void TSpinEdit::SetMinValue(int NewValue)
{
    FMinValue = NewValue;
    SetValue(Value());
}

void TSpinEdit::SetMaxValue(int NewValue)
{
    FMaxValue = NewValue;
    SetValue(Value());
}

void TSpinEdit::Step(int Steps)
{
    long long next = static_cast<long long>(Value()) + static_cast<long long>(Steps) * Increment;
    SetValue(static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)));
    SelectAll();
}

void TSpinEdit::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
        if (FArrows && hdr->hwndFrom == H(FArrows) && hdr->code == static_cast<UINT>(UDN_DELTAPOS)) {
            Step(reinterpret_cast<NMUPDOWN*>(Message.LParam)->iDelta > 0 ? 1 : -1);
            Message.Result = 1; // the arrows keep their own position
            return;
        }
        break;
    }
    case WM_KEYDOWN:
        if (Message.WParam == VK_UP || Message.WParam == VK_DOWN) {
            Step(Message.WParam == VK_UP ? 1 : -1);
            Message.Result = 0;
            return;
        }
        break;
    case WM_KILLFOCUS:
        TCustomEdit::WndProc(Message);
        SetValue(Value()); // what was typed, made a number inside the limits
        return;
    case WM_SIZE:
        TCustomEdit::WndProc(Message);
        PlaceArrows();
        return;
    case WM_NCDESTROY:
        FArrows = nullptr; // a child of ours, gone with our window
        break;
    default:
        break;
    }
    TCustomEdit::WndProc(Message);
}
