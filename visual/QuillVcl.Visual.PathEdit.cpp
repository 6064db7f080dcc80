#include "visual/QuillVcl.Visual.PathEdit.h"

#include <windows.h>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "core/QuillCore.TextFile.h"
#include "core/platform/Platform.h"
#include "visual/QuillVcl.Common.Dialogs.h"
#include "visual/QuillVcl.Common.ExecuteShell.h"
#include "visual/QuillVcl.Common.IO.h"

namespace {

// The edit box of the path: Enter reaches it (a dialog-style form would take
// it for its default button) and a click reports itself.
class TPathEditBox : public TButtonedEdit {
public:
    using TButtonedEdit::TButtonedEdit;
    std::function<void()> OnEnterKey;
    std::function<void()> OnMouseDown;
    // Screen readers name the box by the caption of the path edit around it.
    std::wstring AccessibleName() const override
    {
        const std::wstring own = TButtonedEdit::AccessibleName();
        return own.empty() && Parent() ? Parent()->Caption() : own;
    }

protected:
    void WndProc(TMessage& Message) override
    {
        switch (Message.Msg) {
        case WM_GETDLGCODE:
            TButtonedEdit::WndProc(Message);
            if (Message.LParam && reinterpret_cast<MSG*>(Message.LParam)->wParam == VK_RETURN)
                Message.Result |= DLGC_WANTALLKEYS;
            return;
        case WM_KEYDOWN:
            if (Message.WParam == VK_RETURN) {
                if (OnEnterKey) OnEnterKey();
                Message.Result = 0;
                return;
            }
            break;
        case WM_CHAR:
            if (Message.WParam == L'\r') { // no beep for the Enter already handled
                Message.Result = 0;
                return;
            }
            break;
        case WM_LBUTTONDOWN:
            if (OnMouseDown) OnMouseDown();
            break;
        default:
            break;
        }
        TButtonedEdit::WndProc(Message);
    }
};

TButton* MakeButton(TPrismPathEdit* Box, const wchar_t* Name, const wchar_t* Caption, const wchar_t* Hint, int Width)
{
    auto* button = new TButton(Box);
    button->SetName(Name);
    button->SetCaption(Caption);
    button->SetHint(Hint);
    button->SetWidth(Width);
    button->Margins().SetBounds(1, 1, 1, 1);
    button->SetAlignWithMargins(true);
    button->SetAlign(alRight);
    button->SetParent(Box);
    return button;
}

std::wstring TrimBlanks(const std::wstring& s)
{
    size_t first = s.find_first_not_of(L' ');
    return first == std::wstring::npos ? L"" : s.substr(first, s.find_last_not_of(L' ') - first + 1);
}

bool HasInvalidFileNameChars(std::wstring_view Name)
{
    for (wchar_t c : Name)
        if (c < 32 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) return true;
    return false;
}

// "C:\..." or "\\server\share\...": a path that does not depend on the current folder.
bool IsFullPath(const std::wstring& Path)
{
    const bool drive = Path.size() >= 3 && iswalpha(Path[0]) && Path[1] == L':' && Path[2] == L'\\';
    return drive || Path.rfind(L"\\\\", 0) == 0;
}

// The root of Path's full path ("C:\"); a network path stays whole (the disk test answers for it).
std::wstring RootOf(const std::wstring& Path)
{
    wchar_t full[MAX_PATH * 2] = {};
    if (!GetFullPathNameW(Path.c_str(), MAX_PATH * 2, full, nullptr)) return L"";
    const std::wstring fullPath = full;
    return fullPath.rfind(L"\\\\", 0) == 0 ? fullPath : fullPath.substr(0, 3);
}

} // namespace

TPrismPathEdit::TPrismPathEdit(TComponent* AOwner) : TGroupBox(AOwner)
{
    SetBoundsFields(0, 0, 350, 41);
    imgList = new TImageList(this);
    imgList->AddIconResource(L"xFOLDER");
    imgList->AddIconResource(L"xFOLDER_OPEN");

    auto* edit = new TPathEditBox(this);
    edtPath = edit;
    edtPath->SetName(L"PathEdit");
    edtPath->SetText(L"");
    edtPath->SetImages(imgList);
    edtPath->RightButton()->SetVisible(true);
    edtPath->RightButton()->SetImageIndex(0);
    edtPath->RightButton()->SetHotImageIndex(1);
    edtPath->OnRightButtonClick = [this](TObject*) { Browse(); };
    edtPath->OnChange = [this](TObject*) { PathChanged(); };
    edit->OnEnterKey = [this] { PressEnter(); };
    edit->OnMouseDown = [this] { Recolour(); };
    edtPath->SetParentFont(true);
    edtPath->Margins().SetBounds(3, 2, 1, 1);
    edtPath->SetAlignWithMargins(true);
    edtPath->SetAlign(alClient);
    edtPath->SetParent(this);

    btnApply = MakeButton(this, L"ButtonApply", L"Apply", L"Apply changes", 48);
    btnApply->SetVisible(false);
    btnApply->SetEnabled(false);
    btnApply->OnClick = [this](TObject*) { Apply(); };
    btnExplore = MakeButton(this, L"ButtonExplore", L"^", L"Locate this file/folder in Windows Explorer", 28);
    btnExplore->OnClick = [this](TObject*) { Locate(); };
    btnCreate = MakeButton(this, L"ButtonCreate", L"Create", L"Create folder", 48);
    btnCreate->SetVisible(FShowCreate);
    btnCreate->SetEnabled(false);
    btnCreate->OnClick = [this](TObject*) { Create(); };
    ApplyInputType();
}

// ---------------------------------------------------------------- properties

std::wstring TPrismPathEdit::Path() const
{
    std::wstring text = edtPath->Text();
    if (FInputType == itFolder && !text.empty()) return Trail(TrimBlanks(text));
    return text;
}

void TPrismPathEdit::SetPath(const std::wstring& Value)
{
    const std::wstring text = IsLoading() || FInputType == itFile ? Value : Trail(TrimBlanks(Value));
    if (text == edtPath->Text()) return;
    edtPath->SetText(text);
    // A window reports the change itself; before it exists, we do.
    if (!edtPath->HandleAllocated()) PathChanged();
}

void TPrismPathEdit::SetInputType(TInputType Value)
{
    FInputType = Value;
    ApplyInputType();
}

void TPrismPathEdit::ApplyInputType()
{
    Recolour();
    const bool folder = FInputType == itFolder;
    edtPath->RightButton()->SetHint(folder ? L"Browse for a folder" : L"Browse for a file");
    btnExplore->SetHint(folder ? L"Locate this folder in Windows Explorer" : L"Locate this file in Windows Explorer");
    if (Caption() == L"Folder" || Caption() == L"File") SetCaption(folder ? L"Folder" : L"File");
}

void TPrismPathEdit::SetShowCreateBtn(bool Value)
{
    FShowCreate = Value;
    btnCreate->SetVisible(Value);
}

void TPrismPathEdit::SetShowOpenSrc(bool Value)
{
    FOpenSrc = Value;
    btnExplore->SetVisible(Value);
}

void TPrismPathEdit::SetShowApplyBtn(bool Value)
{
    FShowApply = Value;
    btnApply->SetVisible(Value);
}

void TPrismPathEdit::SetEnabled(bool Value)
{
    TGroupBox::SetEnabled(Value);
    edtPath->SetEnabled(Value);
    btnCreate->SetEnabled(Value);
}

void TPrismPathEdit::SetFileListBox(TFileListBox* Value)
{
    if (FFileList) RemoveFreeNotification(FFileList);
    FFileList = Value;
    if (FFileList) FreeNotification(FFileList);
}

void TPrismPathEdit::SetDirectory(TDirectoryListBox* Value)
{
    if (FDirListBox) RemoveFreeNotification(FDirListBox);
    FDirListBox = Value;
    if (FDirListBox) FreeNotification(FDirListBox);
}

void TPrismPathEdit::Notification(TComponent* AComponent)
{
    TGroupBox::Notification(AComponent);
    if (AComponent == FFileList) FFileList = nullptr;
    if (AComponent == FDirListBox) FDirListBox = nullptr;
}

// ---------------------------------------------------------------- validation

std::wstring TPrismPathEdit::PathHasValidChars() const
{
    const std::wstring text = Path();
    if (text.empty()) return L"The path is empty!";
    if (Trail(text).size() >= 249) return L"Path is too long: \r\n" + text;
    if (FInputType == itFolder && !PathHasValidColon(text)) return L"The path has invalid characters!";
    if (FInputType == itFile) {
        // The name may hold none of the characters a file name cannot hold, the
        // folder part none that a path cannot hold.
        const size_t slash = text.find_last_of(L'\\');
        const std::wstring name = slash == std::wstring::npos ? text : text.substr(slash + 1);
        const std::wstring folder = slash == std::wstring::npos ? L"" : text.substr(0, slash + 1);
        if (HasInvalidFileNameChars(name) || (!folder.empty() && !::PathHasValidChars(folder)))
            return L"The path has invalid characters!";
    }
    if (FInputType == itFolder) {
        if (!::PathHasValidChars(text)) return L"Invalid characters in path!";
        const std::wstring root = RootOf(text);
        if (root.empty() || !DiskInDrive(root)) return L"Lock on folder failed. Disk not in drive!";
    }
    return L"";
}

std::wstring TPrismPathEdit::PathIsValid() const
{
    std::wstring message = PathHasValidChars();
    if (message.empty() && FInputType == itFolder && !FolderExists(Path())) return L"Folder does not exist: " + Path();
    return message;
}

bool TPrismPathEdit::PathIsValidMsg() const
{
    const std::wstring message = PathIsValid();
    if (!message.empty()) MessageError(message);
    return message.empty();
}

std::vector<std::wstring> TPrismPathEdit::GetFiles(const std::wstring& FileType, bool ReturnFullPath,
                                                   bool DigSubdirectories,
                                                   const std::vector<std::wstring>& ExcludeFolders) const
{
    return ListFilesOf(Path(), FileType, ReturnFullPath, DigSubdirectories, ExcludeFolders);
}

// ---------------------------------------------------------------- behaviour

void TPrismPathEdit::Loaded()
{
    TGroupBox::Loaded();
    Recolour();
}

void TPrismPathEdit::Recolour()
{
    if (IsLoading()) return;
    const std::wstring path = Path();
    const bool exists = FInputType == itFile ? platform::FileExists(path) : FolderExists(path);
    edtPath->SetColor(exists ? clPathExists : clPathMissing);
}

void TPrismPathEdit::PathChanged()
{
    Recolour();
    btnCreate->SetEnabled(PathHasValidChars().empty());
    const bool valid = PathIsValid().empty();
    btnApply->SetEnabled(valid);
    btnApply->SetVisible(FShowApply);
    const std::wstring path = Path();
    if (FDirListBox && FolderExists(path)) {
        TNotifyEvent echo = std::move(FDirListBox->OnChange); // the list must not echo back
        FDirListBox->OnChange = nullptr;
        FDirListBox->SetDirectory(path);
        FDirListBox->OnChange = std::move(echo);
    }
    if (OnPathChanged) OnPathChanged(this);
    if (FFileList && FInputType == itFolder) {
        const std::wstring folder = valid ? path : GetMyDocuments();
        if (FolderExists(folder)) FFileList->SetDirectory(folder);
    }
}

void TPrismPathEdit::PressEnter()
{
    if (btnCreate->Visible() && btnCreate->Enabled()) Create();
    if (OnPressEnter) OnPressEnter(this);
}

void TPrismPathEdit::Browse()
{
    std::wstring chosen = Path();
    const bool confirmed = FInputType == itFile ? OpenFileDialog(chosen, FileFilter, OpenDlgTitle)
                                                : SelectFolderDialog(chosen, OpenDlgTitle, kPickFolderOptions);
    if (confirmed) SetPath(chosen);
}

void TPrismPathEdit::Create()
{
    const std::wstring message = PathHasValidChars();
    if (!message.empty()) {
        MessageError(message);
        return;
    }
    const std::wstring path = Path();
    // Only where the user said: a relative path would land wherever the current folder is.
    if (!IsFullPath(path)) {
        MessageError(L"A relative path was provided instead of a full path!\r\n" + path);
        return;
    }
    if (FInputType == itFolder) {
        ForceDirectoriesMsg(path); // reports its own failure
    } else if (!platform::FileExists(path)) {
        try {
            StringToFile(path, L"", false, wpNone);
        } catch (const EQuillError& e) {
            MessageError(e.Message());
        }
    }
    PathChanged();
    if (OnCreateFolder) OnCreateFolder(this);
}

void TPrismPathEdit::Locate()
{
    const std::wstring path = Path();
    if (path.empty()) {
        MessageError(L"No file/folder selected!");
        return;
    }
    if (FInputType == itFile)
        ExecuteExplorerSelect(path);
    else
        ExploreFolder(path);
}

void TPrismPathEdit::Apply()
{
    btnApply->SetEnabled(false);
    if (OnApplyButton) OnApplyButton(btnApply);
}

void TPrismPathEdit::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONDOWN) Recolour();
    TGroupBox::WndProc(Message);
}
