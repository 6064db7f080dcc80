#include "visual/QuillVcl.Visual.FloatSpinEdit.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.h"
#include "core/platform/Platform.h"

// ---------------------------------------------------------------- TMyEdit

TMyEdit::TMyEdit(TComponent* AOwner, TFloatSpinEdit* Spin) : TEdit(AOwner), FSpin(Spin) {}

bool TMyEdit::IsAccepted(wchar_t Ch)
{
    return Ch < 32 || Ch == L'+' || Ch == L'-' || (Ch >= L'0' && Ch <= L'9') || Ch == platform::DecimalSeparator();
}

void TMyEdit::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CHAR:
        if (!IsAccepted(static_cast<wchar_t>(Message.WParam)) || Message.WParam > 255) {
            MessageBeep(MB_ICONWARNING);
            Message.Result = 0;
            return;
        }
        break;
    case WM_KEYDOWN:
        if (FSpin->KeyDown(static_cast<unsigned>(Message.WParam))) {
            Message.Result = 0;
            return;
        }
        break;
    case WM_SETFOCUS:
        TEdit::WndProc(Message);
        SelectAll();
        return;
    case WM_KILLFOCUS:
        TEdit::WndProc(Message);
        FSpin->Leave();
        return;
    default:
        break;
    }
    TEdit::WndProc(Message);
}

// ---------------------------------------------------------------- TFloatSpinEdit

TFloatSpinEdit::TFloatSpinEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBoundsFields(0, 0, 75, 21);
    FUpDown = new TUpDown(this);
    FUpDown->SetAlign(alRight);
    FUpDown->SetParent(this);
    FUpDown->OnClick = [this](TObject*, TUDBtnType button) {
        SetValue(button == btNext ? std::min(MaxValue, FValue + Increment) : std::max(MinValue, FValue - Increment));
    };
    FEditBox = new TMyEdit(this, this);
    FEditBox->SetAlign(alClient);
    FEditBox->SetParent(this);
    FEditBox->SetText(L"0.0");
    FEditBox->OnChange = [this](TObject* sender) { EditChanged(sender); };
}

std::wstring TFloatSpinEdit::FormatValue(double Value, int d)
{
    Assert(!std::isnan(Value), L"Float is NAN!");
    if (d <= 0) {
        wchar_t buf[64];
        swprintf(buf, 64, L"%.0f", std::nearbyint(Value)); // the default rounding: halves to even
        return buf;
    }
    wchar_t buf[400];
    swprintf(buf, 400, L"%.*f", d, Value);
    std::wstring text = buf;
    const wchar_t separator = platform::DecimalSeparator();
    std::replace(text.begin(), text.end(), L'.', separator);
    Assert(text.find(separator) != std::wstring::npos, L"Decimal separator not found!");
    while (text.back() == L'0') text.pop_back();
    if (text.back() == separator) text.pop_back();
    return text;
}

std::wstring TFloatSpinEdit::ValueAsString(int HowManyDecimals) const { return FormatValue(FValue, HowManyDecimals); }

void TFloatSpinEdit::SetValue(double x)
{
    x = std::clamp(x, MinValue, std::max(MinValue, MaxValue));
    if (x == FValue) return;
    FValue = x;
    RefreshDisplay();
}

void TFloatSpinEdit::RefreshDisplay()
{
    TNotifyEvent handler = std::move(FEditBox->OnChange);
    FEditBox->OnChange = nullptr;
    DWORD start = 0, end = 0;
    const bool hasWindow = FEditBox->HandleAllocated();
    if (hasWindow) SendMessageW(static_cast<HWND>(FEditBox->Handle()), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    FEditBox->SetText(ValueAsString());
    if (hasWindow) SendMessageW(static_cast<HWND>(FEditBox->Handle()), EM_SETSEL, start, start);
    FEditBox->OnChange = std::move(handler);
    // A spin edit built by its form's constructor belongs to the form's
    // definition until the form has loaded: no change is reported before.
    if (!IsLoading() && OnChange) OnChange(this);
}

void TFloatSpinEdit::EditChanged(TObject*)
{
    std::wstring text;
    for (wchar_t c : FEditBox->Text())
        if (TMyEdit::IsAccepted(c) && c >= 32) text += c;
    if (text.empty() || text == L"-") return;
    double number = 0;
    if (!TryStrToFloat(text, number)) number = 0;
    if (number != FValue) {
        FValue = number; // not clamped while the user types
        RefreshDisplay();
    }
}

bool TFloatSpinEdit::KeyDown(unsigned Key)
{
    const bool faster = (GetKeyState(VK_SHIFT) < 0) || (GetKeyState(VK_CONTROL) < 0);
    const double step = faster ? 10 * Increment : Increment;
    switch (Key) {
    case VK_PRIOR: SetValue(FValue + 10 * Increment); return true;
    case VK_NEXT: SetValue(FValue - 10 * Increment); return true;
    case VK_UP: SetValue(FValue + step); return true;
    case VK_DOWN: SetValue(FValue - step); return true;
    case VK_END: SetValue(MinValue); return true;
    case VK_HOME: SetValue(MaxValue); return true;
    default: return false;
    }
}

void TFloatSpinEdit::Leave()
{
    if (FValue < MinValue || FValue > MaxValue) SetValue(FValue);
}

void TFloatSpinEdit::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_SETFOCUS) {
        FEditBox->SetFocus(); // which selects its text
        Message.Result = 0;
        return;
    }
    TWinControl::WndProc(Message);
}

void TFloatSpinEdit::SetHint(const std::wstring& Value)
{
    TControl::SetHint(Value);
    FEditBox->SetHint(Value);
    FUpDown->SetHint(Value);
}

void TFloatSpinEdit::SetShowHint(bool Value)
{
    TControl::SetShowHint(Value);
    FEditBox->SetShowHint(Value);
    FUpDown->SetShowHint(Value);
}

bool TFloatSpinEdit::Enabled() const { return FEditBox->Enabled(); }

void TFloatSpinEdit::SetEnabled(bool Value)
{
    TWinControl::SetEnabled(Value);
    FEditBox->SetEnabled(Value);
}
