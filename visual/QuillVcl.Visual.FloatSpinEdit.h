#pragma once
// TFloatSpinEdit: a spin edit for a floating-point value, typed in the user's
// regional format, stepped by arrows, keys and Increment, shown with up to
// Decimals decimals (trailing zeros left out).
#include <string>

#include "toolkit/Toolkit.h"

class TFloatSpinEdit;

// The edit box of a TFloatSpinEdit: lets through only what a number can hold
// (signs, digits, the decimal separator and control keys); anything else beeps.
class TMyEdit : public TEdit {
public:
    TMyEdit(TComponent* AOwner, TFloatSpinEdit* Spin);
    std::wstring ClassName() const override { return L"TMyEdit"; }
    static bool IsAccepted(wchar_t Ch);

protected:
    void WndProc(TMessage& Message) override;

private:
    TFloatSpinEdit* FSpin;
};

class TFloatSpinEdit : public TWinControl {
public:
    explicit TFloatSpinEdit(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TFloatSpinEdit"; }

    double Value() const { return FValue; }
    void SetValue(double x); // clamped to MinValue..MaxValue
    double MinValue = -10;
    double MaxValue = 10;
    double Increment = 0.1;
    int Decimals = 2;
    TNotifyEvent OnChange;

    // The value in the display format.
    std::wstring ValueAsString(int HowManyDecimals) const;
    std::wstring ValueAsString() const { return ValueAsString(Decimals); }
    // Value with d decimals: fixed-point in the user's format, trailing zeros
    // (and then the separator) removed; d = 0 rounds halves to even.
    static std::wstring FormatValue(double Value, int d);

    void SetHint(const std::wstring& Value);
    void SetShowHint(bool Value);
    bool Enabled() const;
    void SetEnabled(bool Value) override;

    TMyEdit* EditBox() const { return FEditBox; }
    TUpDown* UpDown() const { return FUpDown; }

protected:
    friend class TMyEdit;
    void WndProc(TMessage& Message) override;
    void EditChanged(TObject* Sender);
    // True when the key was one of the stepping keys (End and Home are consumed).
    bool KeyDown(unsigned Key);
    void Leave();
    void RefreshDisplay();

    TUpDown* FUpDown;
    TMyEdit* FEditBox;

private:
    double FValue = 0;
};
