#pragma once
// TPrismFileList: the file list box with selection operations, a selection
// change event that tells the previous and the current item, hints that show
// the item under the pointer, and the Delete key sending the selected file to
// the Recycle Bin.
#include <functional>
#include <string>

#include "toolkit/Toolkit.h"

using TOnSelChanged = std::function<void(TObject* Sender, int CurrentItem, int PreviousItem)>;

class TPrismFileList : public TFileListBox {
public:
    explicit TPrismFileList(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TPrismFileList"; }

    bool DelDeletesFile = true;
    bool DelShowConfirm = true;
    TNotifyEvent OnBeforeDelete;
    TNotifyEvent OnAfterDelete;
    bool HintItemAuto = true;
    TOnSelChanged OnChangeEx;

    void SelectItem(int ItemPos);
    void SelectItem(const std::wstring& ItemName);
    void SelectFirstItem();
    void SelectItemClick(int ItemPos);
    void SimulateClickCurItem();
    void SimulateClickCurItemForce();
    std::wstring SelectedItem() const;
    int SelectionCount() const { return SelCount(); }
    void InvertSelection();
    void DeselectAll() { ClearSelection(); }
    bool MoveSelectionUp();
    bool MoveSelectionDwn();
    void DeleteCurrentFile();
    void DeleteSelectedAndFocus();
    // Lists the folder again; the selected file stays selected while it exists.
    void ReadFileNames();

protected:
    void Change() override;
    void WndProc(TMessage& Message) override;

private:
    bool MoveSelection(int Step);
    void RemoveSelectedEntries(int Remembered);
    int FLastSel = -1; // the selection last reported
};
