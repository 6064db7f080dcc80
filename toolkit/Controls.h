#pragma once
// Controls: a control keeps every property in a field and pushes it to its
// window when the window exists. Windows are made lazily: a control gets one
// when its parent gets one (a form gets its own when it is shown or when its
// Handle is asked for), so forms can be built and inspected without a window.
#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/Classes.h"
#include "toolkit/Graphics.h"

class TControl;
class TWinControl;
class TPopupMenu;
class TForm;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Space kept around a control aligned with AlignWithMargins (3 pixels each by default).
class TMargins {
public:
    explicit TMargins(TControl* Control) : FControl(Control) {}
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Right() const { return FRight; }
    int Bottom() const { return FBottom; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FRight, FBottom); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FRight, FBottom); }
    void SetRight(int Value) { SetBounds(FLeft, FTop, Value, FBottom); }
    void SetBottom(int Value) { SetBounds(FLeft, FTop, FRight, Value); }
    void SetBounds(int ALeft, int ATop, int ARight, int ABottom);

private:
    friend class TControl;
    void Rescale(int FromDpi, int ToDpi);

    TControl* FControl;
    int FLeft = 3, FTop = 3, FRight = 3, FBottom = 3;
    TScaledLength FScaled[4];
};

// How a control's window is made; descendants fill it in CreateParams.
struct TCreateParams {
    std::wstring WinClassName; // empty: the toolkit's own window class
    bool OwnClass = true;      // registered with the toolkit's window procedure
    std::wstring Caption;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    THandle WndParent = nullptr;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    std::wstring ClassName() const override { return L"TControl"; }

    // Parent: the control that shows this one. Setting it moves the control.
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    // Bounds relative to the parent's client area (for a top-level form: the screen).
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    // The client area in the control's own coordinates.
    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    void SetClientSize(int AWidth, int AHeight);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TMargins& Margins() { return FMargins; }
    bool AlignWithMargins() const { return FAlignWithMargins; }
    void SetAlignWithMargins(bool Value);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent visible.
    bool Showing() const;

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    // Caption and Text are the same text (the window text).
    std::wstring Caption() const { return GetText(); }
    void SetCaption(const std::wstring& Value) { SetText(Value); }
    virtual std::wstring GetText() const;
    virtual void SetText(const std::wstring& Value);
    std::wstring Text() const { return GetText(); }

    const std::wstring& Hint() const { return FHint; }
    void SetHint(const std::wstring& Value);
    // Whether this control shows its hint: its own setting, or its parent's
    // while ParentShowHint is on.
    bool ShowHint() const;
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);

    // The control's font. Changing it turns ParentFont off; with ParentFont on,
    // the control follows its parent's font (a form: the application's default font).
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    // Background colour; with ParentColor on, the parent's colour is used.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TColor EffectiveColor() const;

    // The name that screen readers give the control where its text does not
    // name it (a log pane); empty: the system's own.
    virtual std::wstring AccessibleName() const { return FAccessibleName; }
    void SetAccessibleName(const std::wstring& Value) { FAccessibleName = Value; }

    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    TNotifyEvent OnClick;
    virtual void Click();
    // After every change of the control's size (by code, alignment or the user).
    TNotifyEvent OnResize;

    // The window; made (with the parents' windows) when first asked for.
    THandle Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    void Invalidate();
    void Update();  // paints what is invalid now
    void Repaint(); // invalidates and paints now
    void BringToFront();

    // Re-reads every colour (after a change of style), with the children's.
    void RefreshColors();

    // The control whose window this is, or nullptr.
    static TControl* FromHandle(THandle Wnd);
    // The form this control sits on (itself for a form), or nullptr.
    TForm* ParentForm() const;

    // Runs a message through the control (as the window procedure does).
    intptr_t Perform(uint32_t Msg, uintptr_t WParam = 0, intptr_t LParam = 0);

    // The DPI its lengths and fonts are in: 96 (the design values they are
    // given in) until its form is scaled to its monitor's DPI. A control put
    // on a parent of another DPI is scaled to the parent's.
    int CurrentDpi() const { return FCurrentDpi; }
    // A design length (at 96 DPI) in pixels at the control's DPI, for a length
    // that a form works out while it runs.
    int ScaleValue(int DesignLength) const { return ScaleLength(DesignLength, FCurrentDpi); }
    // Scales every length and font to Dpi from the design values, with those
    // of the controls it holds, so that a return to an earlier DPI gives
    // exactly the earlier layout.
    void ScaleForDpi(int Dpi);

protected:
    friend class TWinControl;
    friend class TMargins;
    friend struct TControlAccess;

    // Window creation: parameters, creation, then InitWnd pushes the fields.
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void InitWnd();
    void DestroyHandle();
    void RecreateWnd();

    // The window procedure: handle what you need, pass the rest to the inherited
    // WndProc, which ends in DefaultHandler (the window class's own procedure).
    virtual void WndProc(TMessage& Message);
    void DefaultHandler(TMessage& Message);
    // Notifications that Windows sends to the parent about this control
    // (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR..., WM_DRAWITEM); true when handled.
    virtual bool ReflectedMessage(TMessage& Message);

    virtual void Resize();
    // Scales the control's own lengths and font from FromDpi to ToDpi.
    // Controls with lengths of their own (item heights, column widths) scale
    // them too; a holder scales its children and aligns them once at the end.
    virtual void ChangeScale(int FromDpi, int ToDpi);
    // The bounds part of ChangeScale: each length from its design value.
    virtual void ScaleBounds(int FromDpi, int ToDpi);
    // The parts of ChangeScale: the bounds and margins, and the font.
    void ScaleLengths(int FromDpi, int ToDpi);
    void ScaleFont();
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void TextChanged() {}
    virtual void ParentFontChanged();
    virtual void ParentColorChanged();
    virtual void HintSettingsChanged();
    // After a change that moves or sizes siblings: the parent realigns.
    void RequestAlign();
    // The brush (HBRUSH) of EffectiveColor, made on demand.
    THandle BackgroundBrush();
    void SetBoundsFields(int ALeft, int ATop, int AWidth, int AHeight);
    void PushBounds();
    // Takes Source's font without turning ParentFont off.
    void FollowFont(const TFont& Source);

    THandle FHandle = nullptr;
    std::wstring FText;
    bool FVisible = true;

private:
    void UpdateTooltip();
    void FreeBrush();

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    TMargins FMargins{this};
    bool FAlignWithMargins = false;
    bool FEnabled = true;
    std::wstring FHint;
    std::wstring FAccessibleName;
    bool FHasTool = false; // the form's tooltip has a tool for this window
    bool FShowHint = false;
    bool FParentShowHint = true;
    TFont FFont;
    int FCurrentDpi = 96;
    TScaledLength FScaledBounds[4]; // left, top, width, height
    bool FParentFont = true;
    bool FFollowingParent = false; // a font change made by the parent-font link
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    TPopupMenu* FPopupMenu = nullptr;
    void* FDefWndProc = nullptr; // the native class's procedure we replaced
    THandle FBrush = nullptr;
    uint32_t FBrushColor = 0;
};

// A control that holds other controls and lays out the aligned ones.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    std::wstring ClassName() const override { return L"TWinControl"; }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const;
    const std::vector<TControl*>& ControlList() const { return FControls; }

    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // The place among the parent's windowed controls that Tab follows: the
    // order of creation unless set; a new value moves the others along.
    int TabOrder() const;
    void SetTabOrder(int Value);
    // The windowed children in tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }
    // Visible and enabled, and so is every parent.
    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();

    // Controls that draw themselves paint through an off-screen bitmap (no
    // flicker) when they or one of their parents are double-buffered.
    bool DoubleBuffered() const;
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }

    // Lays out the aligned children: top, bottom, left and right edges in that
    // order, then the client; controls on one edge in the order of their
    // position (Top for alTop, and so on), equal positions in creation order.
    void Realign();
    // After each Realign: for a control placed beside an aligned one.
    TNotifyEvent OnAligned;
    // The area the aligned children share (the client area less any frame).
    virtual TRect AlignArea() const;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void FontChanged() override;
    void ColorChanged() override;
    void HintSettingsChanged() override;
    // Gives the form's tooltip a tool for every control below this one that
    // has a window and a hint to show (the tooltip is made after them).
    void UpdateTooltips();
    void ChangeScale(int FromDpi, int ToDpi) override;
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);

private:
    friend class TControl;
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    bool FTabStop = false;
    bool FAligning = false;
    bool FDoubleBuffered = false;
};

// A control that shows a position in a range (scroll bar, track bar). Position
// runs from Min to MaxPosition(); every change of it, by the user or from code,
// runs OnChange.
class TRangeControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    // Sets them together; the position is limited to the new range.
    void SetParams(int APosition, int AMin, int AMax);
    void SetMin(int Value) { SetParams(FPosition, Value, std::max(Value, FMax)); }
    void SetMax(int Value) { SetParams(FPosition, std::min(FMin, Value), Value); }
    void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
    // The last position the user can reach.
    virtual int MaxPosition() const { return FMax; }
    TNotifyEvent OnChange;

protected:
    // Shows the range and the position in the window, when there is one.
    virtual void PushParams() = 0;
    int FMin = 0, FMax = 100, FPosition = 0;
};

// Windows that the toolkit made and has not destroyed yet (leak checks).
int ToolkitHandleCount();

// Frees a component through its owner's rules (TComponent::Free).
template <class T>
void FreeAndNil(T*& Obj)
{
    T* tmp = Obj;
    Obj = nullptr;
    if (tmp) tmp->Free();
}
