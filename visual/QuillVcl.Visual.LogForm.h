#pragma once
// TfrmRamLog: the log window. The application object creates it hidden before
// the main form; closing it only hides it. The log viewer, the verbosity
// filter and the "Log Settings" arrive with the log window work; the bottom
// bar and the context menu are here already.
#include "visual/QuillVcl.Visual.AppDataForm.h"

class TfrmRamLog : public TQuillForm {
public:
    explicit TfrmRamLog(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TfrmRamLog"; }

    TPanel* Container;
    TPanel* pnlBottom;
    TCheckBox* chkShowDate;
    TCheckBox* chkShowTime;
    TCheckBox* chkLogOnError;
    TCheckBox* chkScrollDown;
    TButton* btnClear;
    TPopupMenu* PopupMenu;
    TMenuItem* mnuCopy;
    TMenuItem* mnuCopyFiltered;
    TMenuItem* mnuCopyAll;

    void FormClose(TObject* Sender, TCloseAction& Action);
};
