#pragma once
// The standard controls, each a native Windows control.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/ActnList.h"
#include "toolkit/Controls.h"

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrClose = 8 };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A push button. While a custom style is active the toolkit draws it (the
// system's theme would draw it in colours and a font of its own): its font, the
// style's colours, and its pressed, hot, focused and disabled states. It stays
// the system's BUTTON for clicks, the keyboard and screen readers either way.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TButton"; }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    // A button with a modal result closes its modal form with that result.
    TModalResult ModalResult = mrNone;
    // Esc presses the cancel button of the form (Enter: the default button).
    bool Cancel = false;
    void Click() override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    bool ReflectedMessage(TMessage& Message) override;
    void ColorChanged() override;

private:
    // BS_OWNERDRAW while a custom style is active, else the plain or default push button.
    uint32_t ButtonType() const;
    void Draw(void* DrawItem);
    bool FDefault = false;
    bool FHot = false; // the mouse is over the button
};

// A check box with three states. The user's clicks cycle unchecked, checked
// (and grayed when AllowGrayed); every change of State, also from code, runs Click.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TCheckBox"; }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
    bool AllowGrayed = false;
    // The action whose caption, hint, enabled state and Checked the box shows;
    // a click by the user sets the action's Checked and runs its OnExecute.
    TAction* Action() const { return FActionLink.Action(); }
    void SetAction(TAction* Value) { FActionLink.SetAction(Value); }

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    bool ReflectedMessage(TMessage& Message) override;
    void Toggle();

private:
    void ActionChanged();
    TCheckBoxState FState = cbUnchecked;
    TActionLink FActionLink{[this] { ActionChanged(); }};
};

// A radio button; checking it unchecks the radio buttons beside it (same parent).
// As usual for radio buttons, its tab stop follows its checked state.
class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TRadioButton"; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    bool ReflectedMessage(TMessage& Message) override;

private:
    bool FChecked = false;
};

// What edit boxes and memos share.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TCustomEdit"; }
    std::wstring GetText() const override;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    void SelectAll();
    // The grey prompt that a one-line box shows while it is empty (a cue banner).
    const std::wstring& TextHint() const { return FTextHint; }
    void SetTextHint(const std::wstring& Value);
    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    bool ReflectedMessage(TMessage& Message) override;

private:
    bool FReadOnly = false;
    std::wstring FTextHint;
};

// A one-line edit box.
class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
    std::wstring ClassName() const override { return L"TEdit"; }
};

class TMemo;

// The lines of a memo: a view of its text, each line ending with CR LF.
class TMemoLines {
public:
    explicit TMemoLines(TMemo* Memo) : FMemo(Memo) {}
    int Count() const;
    std::wstring Strings(int Index) const;
    std::wstring operator[](int Index) const { return Strings(Index); }
    // Appends a line (a text with line breaks appends several).
    void Add(const std::wstring& Line);
    void Clear();
    std::wstring Text() const;
    void SetText(const std::wstring& Value);

private:
    TMemo* FMemo;
};

// A multi-line edit box (not a TEdit, as in the usual class tree).
class TMemo : public TCustomEdit {
public:
    explicit TMemo(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TMemo"; }
    TMemoLines& Lines() { return FLines; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // Shows the last line (scrolls to the end).
    void ScrollToEnd();

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;

private:
    friend class TMemoLines;
    TMemoLines FLines{this};
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
};

// A line of text. With AutoSize (the default) it takes the size of its text.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TLabel"; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

protected:
    void CreateParams(TCreateParams& Params) override;
    void TextChanged() override { AdjustSize(); }
    void FontChanged() override;
    void AdjustSize();

private:
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
};

// A frame with a caption around other controls. While a custom style is
// active the toolkit paints it: the caption in the box's font and colour, the
// frame line broken behind it.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TGroupBox"; }
    TRect AlignArea() const override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;

private:
    void Paint(void* DC);
};

enum TScrollBarKind { sbHorizontal, sbVertical };

// A scroll bar of its own (not a window's). Position runs from Min to
// Max - PageSize + 1 (to Max when PageSize is 0); every change of Position,
// by the user or from code, runs OnChange.
class TScrollBar : public TRangeControl {
public:
    explicit TScrollBar(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TScrollBar"; }
    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    int PageSize() const { return FPageSize; } // the thumb's share of Min..Max
    void SetPageSize(int Value);
    int SmallChange = 1; // an arrow
    int LargeChange = 1; // a click beside the thumb, Page Up / Page Down
    int MaxPosition() const override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    bool ReflectedMessage(TMessage& Message) override;
    void PushParams() override;

private:
    TScrollBarKind FKind = sbHorizontal;
    int FPageSize = 0;
};

// One change of a TItemList, as a control that shows the list applies it.
enum class TItemChange { Added, Inserted, Deleted, Exchanged, Replaced, Reset };

// The texts of a list (the items of a combo box, list box or radio group), each
// with an optional object (not owned). The control that holds the list shows
// every change.
class TItemList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::wstring& Strings(int Index) const;
    const std::wstring& operator[](int Index) const { return Strings(Index); }
    void SetStrings(int Index, const std::wstring& Value);
    TObject* Objects(int Index) const;
    void SetObjects(int Index, TObject* Value);
    int Add(const std::wstring& Item) { return AddObject(Item, nullptr); }
    int AddObject(const std::wstring& Item, TObject* Obj);
    void Insert(int Index, const std::wstring& Item, TObject* Obj = nullptr); // Index may be Count
    void Delete(int Index);
    void Exchange(int A, int B); // texts and objects
    void Clear();
    void Assign(std::vector<std::wstring> Items);
    int IndexOf(const std::wstring& Item) const; // -1 when missing; case is ignored
    const std::vector<std::wstring>& List() const { return FItems; }
    // The items, each followed by CR LF; setting it makes one item per line.
    std::wstring Text() const;
    void SetText(const std::wstring& Value);
    // After every change: OnItemChange when set (Index: the item, or for a
    // reset the number of items before it; Other: the second item of an
    // exchange), otherwise OnChange.
    std::function<void()> OnChange;
    std::function<void(TItemChange Change, int Index, int Other)> OnItemChange;

private:
    void Changed(TItemChange Change, int Index = -1, int Other = -1);
    std::vector<std::wstring> FItems;
    std::vector<TObject*> FObjects;
};

enum TComboBoxStyle { csDropDown, csDropDownList };

// A COMBOBOX: an edit box (csDropDown) or a fixed choice (csDropDownList) with a
// drop-down list. ItemIndex is -1 while nothing is chosen; an index outside the
// list chooses nothing.
class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TCustomComboBox"; }
    TItemList& Items() { return FItems; }
    const TItemList& Items() const { return FItems; }
    int ItemIndex() const;
    virtual void SetItemIndex(int Value);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    std::wstring GetText() const override;
    // Runs when the user chooses an item or edits the text.
    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    bool ReflectedMessage(TMessage& Message) override;
    virtual void Change();

private:
    void PushItems();
    TItemList FItems;
    int FItemIndex = -1;
    TComboBoxStyle FStyle = csDropDown;
};

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
    std::wstring ClassName() const override { return L"TComboBox"; }
};

// A LISTBOX. ItemIndex is the chosen item (-1 for none); with MultiSelect the
// user selects several items (ExtendedSelect: with Shift and Ctrl, otherwise
// each click toggles one) and ItemIndex is the item with the focus frame.
class TCustomListBox : public TWinControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TCustomListBox"; }
    TItemList& Items() { return FItems; }
    const TItemList& Items() const { return FItems; }
    int ItemIndex() const;
    void SetItemIndex(int Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool Value);
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    int SelCount() const;
    void ClearSelection();
    // Height of one item in pixels (0: as the font needs).
    int ItemHeight() const;
    void SetItemHeight(int Value);
    int TopIndex() const;
    void SetTopIndex(int Value);
    // Width the horizontal scroll bar scrolls over (0: no scroll bar).
    int ScrollWidth() const { return FScrollWidth; }
    void SetScrollWidth(int Value);
    // The item at a point of the client area, -1 when there is none.
    int ItemAtPos(int X, int Y) const;
    // Runs when the user chooses an item.
    TNotifyEvent OnChange;
    // Runs when the user double-clicks an item.
    TNotifyEvent OnDblClick;

protected:
    void CreateParams(TCreateParams& Params) override;
    void InitWnd() override;
    void WndProc(TMessage& Message) override;
    void FontChanged() override;
    void ChangeScale(int FromDpi, int ToDpi) override;
    bool ReflectedMessage(TMessage& Message) override;
    virtual void Change();
    virtual void DblClick();
    // After the list gained, lost or rearranged items; Index as in TItemList::OnItemChange.
    virtual void ItemsChanged(TItemChange Change, int Index);

private:
    void PushItems();
    void PushItem(int Index, bool Insert);
    void PullState();
    TItemList FItems;
    std::vector<bool> FSelected; // while there is no window
    int FItemIndex = -1;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    int FItemHeight = 0;
    TScaledLength FScaledItemHeight;
    int FTopIndex = 0;
    int FScrollWidth = 0;
};

class TListBox : public TCustomListBox {
public:
    explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
    std::wstring ClassName() const override { return L"TListBox"; }
};
