#pragma once
// TPrismListBox: a list box with multi-selection on, list operations that never
// fail on an empty list (selection, moving, clean-up, a bounded mode), hints
// that show the item under the pointer, right-click selection, the Delete key
// and an event for every added, inserted and deleted item.
#include <functional>
#include <string>

#include "toolkit/Toolkit.h"

enum TLBNotifications { lbAdded, lbInserted, lbDeleted };
using TLBNotifyEvent = std::function<void(TObject* Sender, TLBNotifications Command)>;

// The error sound: two falling tones through the system's beep.
void ErrorBeep();

class TPrismListBox : public TCustomListBox {
public:
    explicit TPrismListBox(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TPrismListBox"; }

    TLBNotifyEvent OnContentChange;
    bool Respond2DeleteKey = true;
    bool RightClickSelects = true;
    std::wstring HintPrefix;
    bool HintItemAuto = true;
    std::wstring HintDefault;

    // Selection.
    int SelectedItemI() const;          // the first selected item, -1 when none
    std::wstring SelectedItem() const;  // its text, empty when none
    std::wstring SelectedItemForce();
    std::wstring SelectedItems() const; // each selected text followed by CR LF
    TObject* SelectedObject() const;    // the object of the item at the item index
    int SelCountEx() const;
    void DeSelectAll();
    void SelectNext();
    void SelectFirstItem();
    void SelectLastItem();
    void SelectItemSafe(int Index);
    void SelectItem(TObject* Obj);

    // Moving and finding.
    void SwapItems(int X, int Y);
    void MoveUp();
    void MoveDown();
    int FindItem(const std::wstring& aText) const;

    // Removing and cleaning up.
    void DeleteFirst(int iCount);
    void DeleteSelected(bool FreeObject);
    int RemoveDuplicates();
    int RemoveEmptyLines();
    int RemoveLongLines(int iLength);
    void Trim();

    // Scrolling and size.
    void NeedScrollBar();
    void ScrollAtTheEnd();
    int VisibleItems() const;
    void AddLimit(const std::wstring& Msg);
    void SetHeightAuto(int MaxHeight, TForm* aForm);

    // Files: one item per line.
    void LoadFromFile(const std::wstring& FileName);
    void SaveToFile(const std::wstring& FileName) const;
    void MoveItemsTo(TPrismListBox* ListBox, int iCount);

protected:
    void WndProc(TMessage& Message) override;
    void Resize() override;
    void ItemsChanged(TItemChange Change, int Index) override;

private:
    void SelectOnly(int Index);
    void MouseMoved(int X, int Y);
    void RightClick(int X, int Y);
};
