#pragma once
// TfrmRamLog: the log window. The application object creates it hidden before
// the main form and hands its viewer the application log; closing it only
// hides it. A bottom bar holds the display options, the verbosity filter and
// "Clear"; the viewer's context menu copies lines. The options persist in the
// section "Log Settings" of the application's INI file.
#include "visual/QuillVcl.Common.LogFilter.h"
#include "visual/QuillVcl.Common.LogViewer.h"
#include "visual/QuillVcl.Visual.AppDataForm.h"

class TfrmRamLog : public TQuillForm {
public:
    static constexpr const wchar_t* SettingsSection = L"Log Settings";

    explicit TfrmRamLog(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TfrmRamLog"; }

    // Made by FormPostInitialize, owned by the window.
    TLogViewer* Log = nullptr;
    TLogVerbFilter* LogFilter = nullptr;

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

    void FormPostInitialize() override;
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void btnClearClick(TObject* Sender);
    void chkLogOnErrorClick(TObject* Sender);
    void chkScrollDownClick(TObject* Sender);
    void chkShowDateClick(TObject* Sender);
    void chkShowTimeClick(TObject* Sender);
    void mnuCopyClick(TObject* Sender);
    void mnuCopyFilteredClick(TObject* Sender);
    void mnuCopyAllClick(TObject* Sender);

private:
    // The application's log (the one the viewer shows once it is handed over).
    TRamLog* ApplicationLog() const;
    void LoadSettings();
    void SaveSettings();
};
