#pragma once
// Panels, images, timers, labelled edits, radio groups, shapes and splitters.
#include "toolkit/Controls.h"
#include "toolkit/StdCtrls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A container with an optional bevel and a centred caption.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TPanel"; }
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TRect AlignArea() const override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void TextChanged() override { Invalidate(); }

private:
    int BevelWidth() const;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
};

// Shows a picture: at its own size in the top-left corner, centred, stretched,
// or (Proportional) scaled down to fit while keeping its aspect ratio.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TImage"; }
    TPicture& Picture() { return FPicture; }
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    // Where the picture is drawn inside the control.
    TRect DestRect() const;

protected:
    void WndProc(TMessage& Message) override;

private:
    TPicture FPicture;
    bool FCenter = false;
    bool FProportional = false;
    bool FStretch = false;
};

// Calls OnTimer every Interval milliseconds while Enabled (on from creation),
// on the interface thread, from the message loop. Setting Enabled or Interval restarts the period.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    std::wstring ClassName() const override { return L"TTimer"; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    TNotifyEvent OnTimer;
    // Running: a system timer is set.
    bool Running() const { return FId != 0; }

private:
    void UpdateTimer();
    friend struct TTimerAccess;
    bool FEnabled = true;
    unsigned FInterval = 1000;
    uintptr_t FId = 0;
};

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

// An edit box with a label of its own (SubLabel) that moves, shows and hides
// with it; the label sits LabelSpacing pixels away, on the side LabelPosition names.
class TCustomLabeledEdit : public TCustomEdit {
public:
    explicit TCustomLabeledEdit(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TCustomLabeledEdit"; }
    TLabel* SubLabel() const { return FSubLabel; }
    TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(TLabelPosition Value);
    int LabelSpacing() const { return FLabelSpacing; }
    void SetLabelSpacing(int Value);

    void SetParent(TWinControl* AParent) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetVisible(bool Value) override;
    void SetEnabled(bool Value) override;

protected:
    void Notification(TComponent* AComponent) override;

private:
    void PlaceLabel();
    TLabel* FSubLabel;
    TLabelPosition FLabelPosition = lpAbove;
    int FLabelSpacing = 3;
};

class TLabeledEdit : public TCustomLabeledEdit {
public:
    explicit TLabeledEdit(TComponent* AOwner) : TCustomLabeledEdit(AOwner) {}
    std::wstring ClassName() const override { return L"TLabeledEdit"; }
};

// A group box of radio buttons, one per item, laid out in Columns columns.
// ItemIndex is the chosen item, -1 for none; an index outside the items chooses
// none. A choice by the user runs OnClick.
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TRadioGroup"; }
    TItemList& Items() { return FItems; }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    // The button of each item (owned by the group).
    TRadioButton* Buttons(int Index) const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

private:
    void MakeButtons();
    void ArrangeButtons();
    TItemList FItems;
    std::vector<TRadioButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A drawn shape: filled with Brush, outlined with Pen.
class TShape : public TControl {
public:
    explicit TShape(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TShape"; }
    TBrush& Brush() { return FBrush; }
    TPen& Pen() { return FPen; }
    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType Value);

protected:
    void WndProc(TMessage& Message) override;

private:
    TBrush FBrush;
    TPen FPen;
    TShapeType FShape = stRectangle;
};

// A bar between an edge-aligned control and the rest of its parent: dragging it
// resizes that control (the one aligned to the same edge just before it). The
// splitter's own Align decides the edge (left, right, top or bottom).
class TSplitter : public TControl {
public:
    explicit TSplitter(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TSplitter"; }
    // The smallest size the resized control and the space left over may get.
    int MinSize = 30;
    // Runs when a drag has ended.
    TNotifyEvent OnMoved;
    // The control this splitter resizes, nullptr when there is none.
    TControl* ResizedControl() const;
    // Gives the resized control a new width or height, as a drag does (limited by MinSize).
    void MoveTo(int Size);

protected:
    void WndProc(TMessage& Message) override;

private:
    bool Horizontal() const { return Align() == alTop || Align() == alBottom; }
    TControl* FDragged = nullptr;
    int FStartMouse = 0, FStartSize = 0;
};
