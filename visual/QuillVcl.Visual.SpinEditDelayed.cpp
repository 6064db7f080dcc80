#include "visual/QuillVcl.Visual.SpinEditDelayed.h"

#include <windows.h>

#include "visual/QuillVcl.Visual.SpinEdit.h"

TPrismSpinEditD::TPrismSpinEditD(TComponent* AOwner) : TSpinEdit(AOwner), FTimer(new TTimer(this))
{
    FTimer->SetEnabled(false);
    FTimer->SetInterval(FDelay);
    FTimer->OnTimer = [this](TObject* sender) { TimerFired(sender); };
}

void TPrismSpinEditD::SetDelay(unsigned Value)
{
    FDelay = Value;
    FTimer->SetInterval(Value);
}

void TPrismSpinEditD::StopTimer() { FTimer->SetEnabled(false); }

bool TPrismSpinEditD::TimerRunning() const { return FTimer->Enabled(); }

bool TPrismSpinEditD::ReflectedMessage(TMessage& Message)
{
    if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == EN_CHANGE && FDelay > 0) {
        FTimer->SetEnabled(false); // restarts the period
        FTimer->SetEnabled(true);
    }
    return TSpinEdit::ReflectedMessage(Message);
}

void TPrismSpinEditD::TimerFired(TObject*)
{
    StopTimer();
    int value = 0;
    if (SpinTextValue(this, value)) {
        if (MaxValue() != 0 && value > MaxValue()) SetValue(MaxValue());
        else if (MinValue() != 0 && value < MinValue()) SetValue(MinValue());
    }
    if (OnChanged) OnChanged(this);
}
