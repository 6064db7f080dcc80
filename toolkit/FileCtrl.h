#pragma once
// File and folder lists: a list box of the files in a folder, a list box of a
// folder's path and its sub-folders, and a combo box of file-type filters.
// Linked together (TDirectoryListBox::FileList, TFilterComboBox::FileList) they
// make a simple file picker inside a form.
#include "toolkit/StdCtrls.h"

// The files of Directory that match Mask ("*.txt;*.log"), sorted by name.
class TFileListBox : public TCustomListBox {
public:
    explicit TFileListBox(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TFileListBox"; }
    // The folder listed, with a trailing backslash. A folder that does not exist raises EInOutError.
    const std::wstring& Directory() const { return FDirectory; }
    void SetDirectory(const std::wstring& Value);
    const std::wstring& Mask() const { return FMask; }
    void SetMask(const std::wstring& Value);
    // The chosen file with its folder; empty while none is chosen. Setting an
    // existing file lists its folder and chooses it; a missing one raises EInOutError.
    std::wstring FileName() const;
    void SetFileName(const std::wstring& Value);
    // Lists the folder again; the chosen file stays chosen while it is listed.
    void Update();

private:
    std::wstring FDirectory;
    std::wstring FMask = L"*.*";
};

// The path of Directory, one line per folder from the drive down, followed by
// its sub-folders; a double-click opens the folder of that line.
class TDirectoryListBox : public TCustomListBox {
public:
    explicit TDirectoryListBox(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TDirectoryListBox"; }
    // With a trailing backslash. A folder that does not exist raises EInOutError.
    const std::wstring& Directory() const { return FDirectory; }
    void SetDirectory(const std::wstring& Value);
    // A file list that follows this list's folder.
    TFileListBox* FileList() const { return FFileList; }
    void SetFileList(TFileListBox* Value);
    // The folder of a line.
    std::wstring FolderOf(int Index) const;

protected:
    void DblClick() override;
    void Notification(TComponent* AComponent) override;

private:
    void Update();
    std::wstring FDirectory;
    std::vector<std::wstring> FFolders; // the folder of each line
    TFileListBox* FFileList = nullptr;
};

// A drop-down list of file types from Filter ("Text files|*.txt|All files|*.*");
// the chosen type's Mask goes to FileList.
class TFilterComboBox : public TCustomComboBox {
public:
    explicit TFilterComboBox(TComponent* AOwner);
    std::wstring ClassName() const override { return L"TFilterComboBox"; }
    const std::wstring& Filter() const { return FFilter; }
    void SetFilter(const std::wstring& Value);
    // The mask of the chosen type, "*.*" while none is chosen.
    std::wstring Mask() const;
    TFileListBox* FileList() const { return FFileList; }
    void SetFileList(TFileListBox* Value);
    void SetItemIndex(int Value) override;

protected:
    void Change() override;
    void Notification(TComponent* AComponent) override;

private:
    std::wstring FFilter;
    std::vector<std::wstring> FMasks;
    TFileListBox* FFileList = nullptr;
};
