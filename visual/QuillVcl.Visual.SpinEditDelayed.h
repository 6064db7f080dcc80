#pragma once
// TPrismSpinEditD: an integer spin edit that reports a settled value: OnChange
// runs at every change, OnChanged once the user has paused for Delay
// milliseconds (after a value outside a non-zero bound has been pulled back).
#include <string>

#include "toolkit/Toolkit.h"

class TPrismSpinEditD : public TSpinEdit {
public:
    explicit TPrismSpinEditD(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TPrismSpinEditD"; }
    unsigned Delay() const { return FDelay; }
    void SetDelay(unsigned Value);
    void StopTimer();
    // Waiting for the pause: a change came less than Delay ago.
    bool TimerRunning() const;
    TNotifyEvent OnChanged;

protected:
    bool ReflectedMessage(TMessage& Message) override;

private:
    void TimerFired(TObject* Sender);
    TTimer* FTimer;
    unsigned FDelay = 1200;
};
