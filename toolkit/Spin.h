#pragma once
// A spin edit: an edit box for a whole number with up and down arrows
// (msctls_updown32) inside its right edge.
#include "toolkit/StdCtrls.h"

class TSpinEdit : public TCustomEdit {
public:
    explicit TSpinEdit(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TSpinEdit"; }
    // The value shown; text that is no number counts as MinValue. With
    // MinValue and MaxValue both 0 there is no limit; otherwise the value is kept inside them.
    int Value() const;
    void SetValue(int NewValue);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int NewValue);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int NewValue);
    // Added or taken away by one click on an arrow (or the Up and Down keys).
    int Increment = 1;

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    void WndProc(TMessage& Message) override;

private:
    int Limit(int NewValue) const;
    void Step(int Steps);
    void PlaceArrows();
    THandle FArrows = nullptr; // the up-down window, a child of the edit
    int FMinValue = 0, FMaxValue = 0;
};
