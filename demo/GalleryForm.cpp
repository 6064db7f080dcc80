#include "demo/GalleryForm.h"

#include "core/QuillCore.IO.h"

namespace {

template <class T>
T* Place(TfrmGallery* Form, TWinControl* Parent, const wchar_t* Name, int Left, int Top, int Width, int Height)
{
    T* c = new T(Form);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}

TLabel* AddLabel(TfrmGallery* Form, const wchar_t* Text, int Left, int Top)
{
    auto* label = new TLabel(Form);
    label->SetCaption(Text);
    label->SetParent(Form);
    label->SetLeft(Left);
    label->SetTop(Top);
    return label;
}

} // namespace

TfrmGallery::TfrmGallery(TComponent* AOwner) : TQuillForm(AOwner)
{
    SetName(L"frmGallery");
    SetCaption(L"Control gallery");
    SetPosition(poDesigned);
    SetLeft(120);
    SetTop(80);
    SetClientSize(900, 640);
    Font().SetName(L"Segoe UI");
    Font().SetHeight(-13);
    SetShowHint(true);

    // Left: the path edit boxes driving a folder list and a file list.
    pathFolder = Place<TPrismPathEdit>(this, this, L"pathFolder", 10, 8, 430, 48);
    pathFolder->SetCaption(L"Folder");
    pathFolder->SetShowApplyBtn(true);
    pathFile = Place<TPrismPathEdit>(this, this, L"pathFile", 10, 62, 430, 48);
    pathFile->SetCaption(L"File");
    pathFile->SetInputType(itFile);
    // A list is named for screen readers by the label above it.
    const TLabel* foldersLabel = AddLabel(this, L"Folders", 10, 118);
    lstFolders = Place<TDirectoryListBox>(this, this, L"lstFolders", 10, 136, 210, 190);
    lstFolders->SetAccessibleName(foldersLabel->Caption());
    const TLabel* filesLabel = AddLabel(this, L"Files (Delete: to the Recycle Bin)", 230, 118);
    lstFiles = Place<TPrismFileList>(this, this, L"lstFiles", 230, 136, 210, 190);
    lstFiles->SetAccessibleName(filesLabel->Caption());
    lstFiles->SetShowHint(true);
    pathFolder->SetDirectory(lstFolders);
    pathFolder->SetFileListBox(lstFiles);
    pathFolder->SetPath(ExtractFolder(Application->ExeName(), true)); // a folder that is always there
    pathFolder->OnPathChanged = [this](TObject*) { Log(L"Folder: " + pathFolder->Path()); };
    pathFolder->OnApplyButton = [this](TObject*) { Log(L"Applied: " + pathFolder->Path()); };
    pathFolder->OnCreateFolder = [this](TObject*) { Log(L"Created: " + pathFolder->Path()); };
    lstFolders->OnChange = [this](TObject*) {
        if (lstFolders->ItemIndex() >= 0) pathFolder->SetPath(lstFolders->FolderOf(lstFolders->ItemIndex()));
    };
    lstFiles->OnChangeEx = [this](TObject*, int current, int previous) {
        Log(L"File " + std::to_wstring(previous) + L" -> " + std::to_wstring(current) + L": " + lstFiles->SelectedItem());
    };

    // Right: the list box with its operations.
    const TLabel* itemsLabel = AddLabel(this, L"List (multi-selection, Delete key, right-click selects)", 460, 8);
    lstItems = Place<TPrismListBox>(this, this, L"lstItems", 460, 26, 300, 180);
    lstItems->SetAccessibleName(itemsLabel->Caption());
    lstItems->SetShowHint(true);
    lstItems->HintPrefix = L"Item: ";
    lstItems->Items().Assign({L"Battle.net", L"Blizzard Entertainment", L"Agent", L"StarCraft II", L"Overwatch",
                              L"Diablo IV", L"Hearthstone", L"World of Warcraft"});
    lstItems->OnContentChange = [this](TObject*, TLBNotifications change) {
        static const wchar_t* const names[] = {L"added", L"inserted", L"deleted"};
        Log(std::wstring(L"List: item ") + names[change]);
    };
    btnUp = Place<TButton>(this, this, L"btnUp", 770, 26, 110, 27);
    btnUp->SetCaption(L"Move up");
    btnUp->OnClick = [this](TObject*) { lstItems->MoveUp(); };
    btnDown = Place<TButton>(this, this, L"btnDown", 770, 58, 110, 27);
    btnDown->SetCaption(L"Move down");
    btnDown->OnClick = [this](TObject*) { lstItems->MoveDown(); };
    btnDelete = Place<TButton>(this, this, L"btnDelete", 770, 90, 110, 27);
    btnDelete->SetCaption(L"Delete selected");
    btnDelete->OnClick = [this](TObject*) { lstItems->DeleteSelected(false); };

    // The spin edits.
    const TLabel* floatLabel = AddLabel(this, L"Float (-10 to 10)", 460, 222);
    spnFloat = Place<TFloatSpinEdit>(this, this, L"spnFloat", 690, 218, 90, 24);
    spnFloat->EditBox()->SetAccessibleName(floatLabel->Caption());
    spnFloat->OnChange = [this](TObject*) { Log(L"Float: " + spnFloat->ValueAsString()); };
    AddLabel(this, L"Range 1 to 10 (orange outside)", 460, 254);
    spnRange = Place<TPrismSpinEdit>(this, this, L"spnRange", 690, 250, 60, 24);
    spnRange->SetMinValue(1);
    spnRange->SetMaxValue(10);
    spnSplit = Place<TPrismSpinEditSplit>(this, this, L"spnSplit", 460, 282, 200, 24);
    spnSplit->SetCaption1(L"Opacity");
    spnSplit->SetCaption2(L"%");
    spnSplit->Spin()->SetMaxValue(100);
    AddLabel(this, L"Delayed (reports after a pause)", 460, 318);
    spnDelayed = Place<TPrismSpinEditD>(this, this, L"spnDelayed", 690, 314, 60, 24);
    spnDelayed->SetMaxValue(500);
    lblSettled = AddLabel(this, L"Settled: -", 760, 318);
    spnDelayed->OnChanged = [this](TObject*) {
        lblSettled->SetCaption(L"Settled: " + spnDelayed->Text());
        Log(L"Delayed spin settled at " + spnDelayed->Text());
    };

    // Bottom: the log viewer with its verbosity filter.
    verbFilter = Place<TLogVerbFilter>(this, this, L"verbFilter", 10, 340, 430, 30);
    logViewer = Place<TLogViewer>(this, this, L"logViewer", 10, 376, 880, 254);
    verbFilter->SetLog(logViewer);
    logViewer->SetVerbosity(TLogVerbLvl::lvVerbose);
    logViewer->RamLog()->AddBold(L"Control gallery");
    logViewer->RamLog()->AddVerb(L"A verbose line: hidden from the level Hints up");
    Log(L"Every reusable control of the visual frame is on this window; its state is saved when it closes.");
    logViewer->RamLog()->AddWarn(L"A warning line");
    logViewer->RamLog()->AddError(L"An error line");
}

void TfrmGallery::FormPostInitialize()
{
    TQuillForm::FormPostInitialize();
    SetCaption(L"Control gallery");
}
