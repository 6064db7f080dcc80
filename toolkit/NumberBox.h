#pragma once
// A number box: an edit box that holds a number, whole or with decimals. What
// the user types becomes the Value when the box loses the focus or Enter is
// pressed; text that is no number gives the previous value back.
#include "toolkit/StdCtrls.h"

enum TNumberBoxMode { nbmInteger, nbmFloat };

class TNumberBox : public TCustomEdit {
public:
    explicit TNumberBox(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TNumberBox"; }
    double Value() const { return FValue; }
    void SetValue(double NewValue);
    TNumberBoxMode Mode() const { return FMode; }
    void SetMode(TNumberBoxMode NewMode);
    // With both 0 there is no limit; otherwise the value is kept inside them.
    double MinValue() const { return FMinValue; }
    void SetMinValue(double NewValue);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double NewValue);
    // Runs when Value changes.
    TNotifyEvent OnChangeValue;

protected:
    void WndProc(TMessage& Message) override;

private:
    double Limit(double NewValue) const;
    void TakeText(); // the typed text becomes the value
    double FValue = 0, FMinValue = 0, FMaxValue = 0;
    TNumberBoxMode FMode = nbmInteger;
};
