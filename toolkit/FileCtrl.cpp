#include "toolkit/FileCtrl.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "core/QuillCore.h"
#include "core/platform/Platform.h"

namespace {

std::wstring WithBackslash(std::wstring path)
{
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path;
}

// The folder as it will be listed; raises when it is not there.
std::wstring ExistingFolder(const std::wstring& path)
{
    if (path.empty() || !platform::DirectoryExists(path)) throw EInOutError(L"Folder does not exist: " + path);
    return WithBackslash(path);
}

bool NameLess(const std::wstring& a, const std::wstring& b) { return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN; }

} // namespace

// ---------------------------------------------------------------- TFileListBox

TFileListBox::TFileListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

void TFileListBox::SetDirectory(const std::wstring& Value)
{
    FDirectory = ExistingFolder(Value);
    SetItemIndex(-1); // a file of the same name elsewhere is another file
    Update();
}

void TFileListBox::SetMask(const std::wstring& Value)
{
    FMask = Value.empty() ? L"*.*" : Value;
    Update();
}

void TFileListBox::Update()
{
    // The chosen file stays chosen while it is still listed.
    const int chosen = ItemIndex();
    const std::wstring chosenName = chosen >= 0 ? Items()[chosen] : std::wstring();
    std::vector<std::wstring> names;
    if (!FDirectory.empty())
        for (const platform::FolderEntry& entry : platform::ListFolder(FDirectory))
            if (!entry.IsFolder && PathMatchSpecExW(entry.Name.c_str(), FMask.c_str(), PMSF_MULTIPLE) == S_OK)
                names.push_back(entry.Name);
    std::sort(names.begin(), names.end(), NameLess);
    Items().Assign(std::move(names));
    SetItemIndex(chosenName.empty() ? -1 : Items().IndexOf(chosenName));
}

std::wstring TFileListBox::FileName() const
{
    int index = ItemIndex();
    return index < 0 ? std::wstring() : FDirectory + Items()[index];
}

void TFileListBox::SetFileName(const std::wstring& Value)
{
    if (!platform::FileExists(Value)) throw EInOutError(L"File does not exist: " + Value);
    std::wstring folder = ExtractFolder(Value, true);
    if (!SameText(folder, FDirectory)) SetDirectory(folder);
    std::wstring name = Value.substr(Value.find_last_of(L"\\/") + 1);
    int index = Items().IndexOf(name);
    if (index < 0 && FMask != L"*.*") { // a file the mask hides is still the one chosen
        SetMask(L"*.*");
        index = Items().IndexOf(name);
    }
    SetItemIndex(index);
}

// ---------------------------------------------------------------- TDirectoryListBox

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

void TDirectoryListBox::SetDirectory(const std::wstring& Value)
{
    FDirectory = ExistingFolder(Value);
    Update();
    if (FFileList) FFileList->SetDirectory(FDirectory);
    Change();
}

void TDirectoryListBox::Update()
{
    // The path, one folder per line and indented by depth, then the sub-folders one step deeper.
    std::vector<std::wstring> lines;
    FFolders.clear();
    size_t depth = 0, start = 0;
    while (start < FDirectory.size()) {
        size_t end = FDirectory.find(L'\\', start);
        if (end == std::wstring::npos) end = FDirectory.size() - 1;
        std::wstring part = FDirectory.substr(start, end - start + (depth == 0 ? 1 : 0));
        if (!part.empty()) {
            lines.push_back(std::wstring(depth * 2, L' ') + part);
            FFolders.push_back(FDirectory.substr(0, end + 1));
            ++depth;
        }
        start = end + 1;
    }
    int current = static_cast<int>(lines.size()) - 1;
    std::vector<std::wstring> subs;
    for (const platform::FolderEntry& entry : platform::ListFolder(FDirectory))
        if (entry.IsFolder) subs.push_back(entry.Name);
    std::sort(subs.begin(), subs.end(), NameLess);
    for (const std::wstring& sub : subs) {
        lines.push_back(std::wstring(depth * 2, L' ') + sub);
        FFolders.push_back(FDirectory + sub + L"\\");
    }
    Items().Assign(std::move(lines));
    SetItemIndex(current);
}

std::wstring TDirectoryListBox::FolderOf(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FFolders.size()))
        throw ERangeError(L"List index out of bounds (" + std::to_wstring(Index) + L")");
    return FFolders[static_cast<size_t>(Index)];
}

void TDirectoryListBox::DblClick()
{
    int index = ItemIndex();
    if (index >= 0) SetDirectory(FolderOf(index));
    TCustomListBox::DblClick();
}

void TDirectoryListBox::SetFileList(TFileListBox* Value)
{
    if (FFileList) RemoveFreeNotification(FFileList);
    FFileList = Value;
    if (FFileList) {
        FreeNotification(FFileList);
        if (!FDirectory.empty()) FFileList->SetDirectory(FDirectory);
    }
}

void TDirectoryListBox::Notification(TComponent* AComponent)
{
    TCustomListBox::Notification(AComponent);
    if (AComponent == FFileList) FFileList = nullptr;
}

// ---------------------------------------------------------------- TFilterComboBox

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TCustomComboBox(AOwner)
{
    SetStyle(csDropDownList);
    SetFilter(L"All files (*.*)|*.*");
}

void TFilterComboBox::SetFilter(const std::wstring& Value)
{
    FFilter = Value;
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= Value.size()) {
        size_t end = Value.find(L'|', start);
        if (end == std::wstring::npos) end = Value.size();
        parts.push_back(Value.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::wstring> names;
    FMasks.clear();
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        names.push_back(parts[i]);
        FMasks.push_back(parts[i + 1]);
    }
    Items().Assign(std::move(names));
    SetItemIndex(Items().Count() > 0 ? 0 : -1);
}

std::wstring TFilterComboBox::Mask() const
{
    int index = ItemIndex();
    return index < 0 || index >= static_cast<int>(FMasks.size()) ? L"*.*" : FMasks[static_cast<size_t>(index)];
}

void TFilterComboBox::SetItemIndex(int Value)
{
    TCustomComboBox::SetItemIndex(Value);
    if (FFileList) FFileList->SetMask(Mask());
}

void TFilterComboBox::Change()
{
    if (FFileList) FFileList->SetMask(Mask());
    TCustomComboBox::Change();
}

void TFilterComboBox::SetFileList(TFileListBox* Value)
{
    if (FFileList) RemoveFreeNotification(FFileList);
    FFileList = Value;
    if (FFileList) {
        FreeNotification(FFileList);
        FFileList->SetMask(Mask());
    }
}

void TFilterComboBox::Notification(TComponent* AComponent)
{
    TCustomComboBox::Notification(AComponent);
    if (AComponent == FFileList) FFileList = nullptr;
}
