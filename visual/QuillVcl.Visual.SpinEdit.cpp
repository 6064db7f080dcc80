#include "visual/QuillVcl.Visual.SpinEdit.h"

#include <windows.h>

#include "core/QuillCore.h"

bool SpinTextValue(const TSpinEdit* Spin, int& Value) { return TryStrToInt(Spin->Text(), Value); }

// ---------------------------------------------------------------- TPrismSpinEdit

bool TPrismSpinEdit::ReflectedMessage(TMessage& Message)
{
    if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == EN_CHANGE) {
        int value = 0;
        // A bound of 0 is no bound: only a range with both bounds is checked.
        const bool outside = MinValue() != 0 && MaxValue() != 0 && SpinTextValue(this, value) &&
                             (value < MinValue() || value > MaxValue());
        if (outside) {
            SetColor(clOutOfRange);
            FText = Text();
            return true; // no change event for a value out of range
        }
        SetColor(clWindow);
    }
    return TSpinEdit::ReflectedMessage(Message);
}

// ---------------------------------------------------------------- TPrismSpinEditSplit

TPrismSpinEditSplit::TPrismSpinEditSplit(TComponent* AOwner) : TPanel(AOwner)
{
    SetHeight(22);
    SetBevelOuter(bvNone);
    SetParentFont(true);
    SetParentColor(true);
    SetAlignWithMargins(true);

    FLabelFront = new TLabel(this);
    FLabelFront->SetName(L"LabelFront");
    FLabelFront->SetCaption(L"Front label");
    FLabelFront->SetLayout(tlCenter);
    FLabelFront->Margins().SetBounds(0, 3, 6, 3);
    FLabelFront->SetAlignWithMargins(true);
    FLabelFront->SetAlign(alLeft);
    FLabelFront->SetParent(this);

    FSpin = new TPrismSpinEdit(this);
    FSpin->SetName(L"Spin");
    FSpin->SetLeft(200); // after the front label
    FSpin->SetWidth(50);
    FSpin->Margins().SetBounds(3, 0, 3, 0);
    FSpin->SetAlignWithMargins(true);
    FSpin->SetAlign(alLeft);
    FSpin->SetParent(this);
    FSpin->SetMinValue(0);
    FSpin->SetMaxValue(0);

    FLabelEnd = new TLabel(this);
    FLabelEnd->SetName(L"LabelEnd");
    FLabelEnd->SetCaption(L"%");
    FLabelEnd->SetLayout(tlCenter);
    FLabelEnd->SetLeft(400); // after the spin edit
    FLabelEnd->Margins().SetBounds(3, 0, 3, 0);
    FLabelEnd->SetAlignWithMargins(true);
    FLabelEnd->SetAlign(alLeft);
    FLabelEnd->SetParent(this);
    Layout();
}

void TPrismSpinEditSplit::Layout()
{
    Realign();
    const int width = FLabelEnd->Left() + FLabelEnd->Width() + 2;
    if (Width() != width) SetWidth(width);
}

void TPrismSpinEditSplit::SetCaption1(const std::wstring& Value)
{
    FLabelFront->SetCaption(Value);
    Layout();
}

void TPrismSpinEditSplit::SetCaption2(const std::wstring& Value)
{
    FLabelEnd->SetCaption(Value);
    Layout();
}

void TPrismSpinEditSplit::SetParent(TWinControl* AParent)
{
    TPanel::SetParent(AParent);
    Layout();
}

void TPrismSpinEditSplit::CreateWnd()
{
    TPanel::CreateWnd();
    Layout();
}

void TPrismSpinEditSplit::FontChanged()
{
    TPanel::FontChanged();
    if (!FSpin) return; // during construction
    FSpin->SetParentFont(true);
    SetHeight(FSpin->Height());
    Layout();
}
