#pragma once
// The control gallery: one window that places every reusable control of the
// visual frame and the log viewer, so a developer can see and try them. It
// saves its state when it closes and restores it when it starts, as every
// form of the frame does. Not shipped to players.
#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Common.LogFilter.h"
#include "visual/QuillVcl.Common.LogViewer.h"
#include "visual/QuillVcl.Visual.AppDataForm.h"
#include "visual/QuillVcl.Visual.FileListBox.h"
#include "visual/QuillVcl.Visual.FloatSpinEdit.h"
#include "visual/QuillVcl.Visual.ListBox.h"
#include "visual/QuillVcl.Visual.PathEdit.h"
#include "visual/QuillVcl.Visual.SpinEdit.h"
#include "visual/QuillVcl.Visual.SpinEditDelayed.h"

class TfrmGallery : public TQuillForm {
public:
    explicit TfrmGallery(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TfrmGallery"; }
    // The frame captions a main form with the program's name and version; the gallery names itself.
    void FormPostInitialize() override;

    TPrismPathEdit* pathFolder;
    TPrismPathEdit* pathFile;
    TDirectoryListBox* lstFolders;
    TPrismFileList* lstFiles;
    TPrismListBox* lstItems;
    TButton* btnUp;
    TButton* btnDown;
    TButton* btnDelete;
    TFloatSpinEdit* spnFloat;
    TPrismSpinEdit* spnRange;
    TPrismSpinEditSplit* spnSplit;
    TPrismSpinEditD* spnDelayed;
    TLabel* lblSettled;
    TLogVerbFilter* verbFilter;
    TLogViewer* logViewer;

private:
    void Log(const std::wstring& Msg) { logViewer->RamLog()->AddInfo(Msg); }
};
