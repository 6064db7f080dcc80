#pragma once
// TPrismPathEdit: a framed box for entering one file or folder path. The edit
// box turns green when the path exists and red when not; a browse button
// inside it opens the folder or file dialog; "Create" makes a missing folder
// (or an empty file), "^" shows the path in Explorer and "Apply" reports that
// the user accepts the path. An attached directory list and file list follow it.
#include <string>
#include <vector>

#include "toolkit/Toolkit.h"

enum TInputType { itFile, itFolder };

// Validity colours of the edit box.
constexpr TColor clPathExists = 0xCCFFCC;  // pale green
constexpr TColor clPathMissing = 0xD0D0FF; // pale red

class TPrismPathEdit : public TGroupBox {
public:
    explicit TPrismPathEdit(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TPrismPathEdit"; }

    // Read: the text; for a folder, trimmed of blanks and with a trailing backslash.
    std::wstring Path() const;
    void SetPath(const std::wstring& Value);
    TInputType InputType() const { return FInputType; }
    void SetInputType(TInputType Value);
    TFileListBox* FileListBox() const { return FFileList; }
    void SetFileListBox(TFileListBox* Value);
    TDirectoryListBox* Directory() const { return FDirListBox; }
    void SetDirectory(TDirectoryListBox* Value);
    std::wstring FileFilter = L"All files (*.*)|*.*";
    std::wstring OpenDlgTitle;
    bool IsReadOnly() const { return edtPath->ReadOnly(); }
    void SetIsReadOnly(bool Value) { edtPath->SetReadOnly(Value); }
    bool ShowCreateBtn() const { return FShowCreate; }
    void SetShowCreateBtn(bool Value);
    bool ShowOpenSrc() const { return FOpenSrc; }
    void SetShowOpenSrc(bool Value);
    bool ShowApplyBtn() const { return FShowApply; }
    void SetShowApplyBtn(bool Value);
    void SetEnabled(bool Value) override;

    TNotifyEvent OnPressEnter;
    TNotifyEvent OnPathChanged;
    TNotifyEvent OnCreateFolder;
    TNotifyEvent OnApplyButton;

    // Empty when valid; otherwise what is wrong, as the user reads it.
    std::wstring PathHasValidChars() const;
    std::wstring PathIsValid() const;
    // PathIsValid, with its message shown in an error box; true when valid.
    bool PathIsValidMsg() const;
    // The files of the folder Path that match FileType (see ListFilesOf).
    std::vector<std::wstring> GetFiles(const std::wstring& FileType, bool ReturnFullPath, bool DigSubdirectories,
                                       const std::vector<std::wstring>& ExcludeFolders = {}) const;

    // What the buttons do.
    void Browse();
    void Create();
    void Locate();
    void Apply();

    TButtonedEdit* edtPath;
    TButton* btnApply;
    TButton* btnCreate;
    TButton* btnExplore;

    // Not recoloured while its form is built: the colour comes once it has loaded.
    void Loaded() override;

protected:
    void Notification(TComponent* AComponent) override;
    void WndProc(TMessage& Message) override;

private:
    void ApplyInputType();
    void Recolour();
    void PathChanged();
    void PressEnter();

    TImageList* imgList;
    TDirectoryListBox* FDirListBox = nullptr;
    TFileListBox* FFileList = nullptr;
    TInputType FInputType = itFolder;
    bool FOpenSrc = true;
    bool FShowApply = false;
    bool FShowCreate = true;
};
