#pragma once
// Pop-up menus and their items.
#include <string>
#include <vector>

#include "toolkit/ActnList.h"
#include "toolkit/Classes.h"

// "Ctrl+S", "F5": the key's name as the keyboard calls it, after its modifiers.
std::wstring ShortCutToText(TShortCut ShortCut);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    std::wstring ClassName() const override { return L"TMenuItem"; }

    std::wstring Caption; // "-" makes a separator
    std::wstring Hint;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    // The key shown beside the caption (a virtual-key code with scShift, scCtrl,
    // scAlt); the form that owns the menu answers the key itself.
    TShortCut ShortCut = 0;
    TNotifyEvent OnClick;
    // With an action: runs the action instead of OnClick.
    virtual void Click();
    // The action whose caption, hint and checked, enabled and visible state
    // this item shows.
    TAction* Action() const { return FActionLink.Action(); }
    void SetAction(TAction* Value) { FActionLink.SetAction(Value); }

    // Sub-items (the items of a menu are the sub-items of its root item).
    void Add(TMenuItem* Item);
    void Remove(TMenuItem* Item);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const;
    TMenuItem* ParentItem() const { return FParentItem; }

private:
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParentItem = nullptr;
    TActionLink FActionLink{[this] { ActionChanged(); }};
    void ActionChanged();
};

// The menu bar of a form (TForm::SetMenu). Its items are read each time a menu
// opens, so a change of Caption, Checked or Enabled shows the next time.
class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    std::wstring ClassName() const override { return L"TMainMenu"; }
    TMenuItem* Items() const { return FItems; }

private:
    TMenuItem* FItems;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TPopupMenu"; }
    TMenuItem* Items() const { return FItems; }
    // Shows the menu at the screen point and runs the chosen item's Click
    // (after the menu has closed). Returns when the menu is closed.
    void Popup(int X, int Y);
    TNotifyEvent OnPopup;
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }

private:
    TMenuItem* FItems;
    TComponent* FPopupComponent = nullptr;
};
