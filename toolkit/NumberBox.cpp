#include "toolkit/NumberBox.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "core/QuillCore.h"

TNumberBox::TNumberBox(TComponent* AOwner) : TCustomEdit(AOwner) { FText = L"0"; }

double TNumberBox::Limit(double NewValue) const
{
    if (FMode == nbmInteger) NewValue = std::round(NewValue);
    if (FMinValue == 0 && FMaxValue == 0) return NewValue;
    return std::clamp(NewValue, FMinValue, std::max(FMinValue, FMaxValue));
}

void TNumberBox::SetValue(double NewValue)
{
    if (!std::isfinite(NewValue)) NewValue = FValue;
    NewValue = Limit(NewValue);
    bool changed = NewValue != FValue;
    FValue = NewValue;
    SetText(FloatToStr(FValue));
    if (changed && OnChangeValue) OnChangeValue(this);
}

void TNumberBox::SetMode(TNumberBoxMode NewMode)
{
    FMode = NewMode;
    SetValue(FValue);
}

void TNumberBox::SetMinValue(double NewValue)
{
    FMinValue = NewValue;
    SetValue(FValue);
}

void TNumberBox::SetMaxValue(double NewValue)
{
    FMaxValue = NewValue;
    SetValue(FValue);
}

void TNumberBox::TakeText()
{
    double typed = FValue;
    if (!TryStrToFloat(GetText(), typed)) typed = FValue;
    SetValue(typed);
}

void TNumberBox::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_KILLFOCUS:
        TCustomEdit::WndProc(Message);
        TakeText();
        return;
    case WM_KEYDOWN:
        if (Message.WParam == VK_RETURN) TakeText();
        break;
    default:
        break;
    }
    TCustomEdit::WndProc(Message);
}
