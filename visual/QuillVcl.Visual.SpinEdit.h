#pragma once
// TPrismSpinEdit: an integer spin edit that turns orange while the number typed
// lies outside its range. TPrismSpinEditSplit: a label, such a spin edit and a
// second label in a row ("Timeout [ 30 ] s").
#include <string>

#include "toolkit/Toolkit.h"

// The orange of a value out of range.
constexpr TColor clOutOfRange = 30975;

// The number a spin edit's text shows as typed (not limited); false when the text is no number.
bool SpinTextValue(const TSpinEdit* Spin, int& Value);

class TPrismSpinEdit : public TSpinEdit {
public:
    explicit TPrismSpinEdit(TComponent* AOwner) : TSpinEdit(AOwner) {}
    std::wstring ClassName() const override { return L"TPrismSpinEdit"; }

protected:
    bool ReflectedMessage(TMessage& Message) override;
};

class TPrismSpinEditSplit : public TPanel {
public:
    explicit TPrismSpinEditSplit(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TPrismSpinEditSplit"; }
    TPrismSpinEdit* Spin() const { return FSpin; }
    TLabel* LabelFront() const { return FLabelFront; }
    TLabel* LabelEnd() const { return FLabelEnd; }
    std::wstring Caption1() const { return FLabelFront->Caption(); }
    void SetCaption1(const std::wstring& Value);
    std::wstring Caption2() const { return FLabelEnd->Caption(); }
    void SetCaption2(const std::wstring& Value);
    int Value() const { return FSpin->Value(); }
    void SetValue(int Value) { FSpin->SetValue(Value); }
    void SetParent(TWinControl* AParent) override;

protected:
    void CreateWnd() override;
    void FontChanged() override;
    // The panel as wide as its row: front label, spin edit, end label.
    void Layout();

private:
    TPrismSpinEdit* FSpin = nullptr;
    TLabel* FLabelFront = nullptr;
    TLabel* FLabelEnd = nullptr;
};
