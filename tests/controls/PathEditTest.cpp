// TPrismPathEdit under Wine: typing into its edit box, its buttons and keys,
// the validity colours and texts, and the lists it drives.
#include "tests/controls/ControlsFixture.h"

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.IO.h"
#include "core/QuillCore.TextFile.h"
#include "core/platform/Platform.h"
#include "tests/support/TempFolder.h"
#include "visual/QuillVcl.Visual.PathEdit.h"

namespace {

class PathEdit : public ControlsFixture {
protected:
    testsupport::TempFolder temp;
    TPrismPathEdit* box = nullptr;
    void SetUp() override
    {
        ControlsFixture::SetUp();
        box = PlaceControl<TPrismPathEdit>(form, L"path", form);
        box->SetBounds(10, 10, 500, 41);
    }
    void TypePath(const std::wstring& Path) { Type(box->edtPath, Path); }
};

} // namespace

TEST_F(PathEdit, BuiltAsDescribed)
{
    EXPECT_EQ(box->InputType(), itFolder);
    EXPECT_EQ(box->edtPath->Name(), L"PathEdit");
    EXPECT_TRUE(box->edtPath->RightButton()->Visible());
    ASSERT_NE(box->edtPath->Images(), nullptr);
    EXPECT_EQ(box->edtPath->Images()->Count(), 2); // the two folder icons of the resources
    struct Button {
        TButton* Control;
        const wchar_t *Name, *Caption, *Hint;
        bool Visible;
    };
    for (const Button& b : {Button{box->btnApply, L"ButtonApply", L"Apply", L"Apply changes", false},
                            Button{box->btnExplore, L"ButtonExplore", L"^", L"Locate this folder in Windows Explorer", true},
                            Button{box->btnCreate, L"ButtonCreate", L"Create", L"Create folder", true}}) {
        EXPECT_EQ(b.Control->Name(), b.Name);
        EXPECT_EQ(b.Control->Caption(), b.Caption);
        EXPECT_EQ(b.Control->Hint(), b.Hint);
        EXPECT_EQ(b.Control->Visible(), b.Visible) << b.Name;
    }
    EXPECT_EQ(box->edtPath->RightButton()->Hint(), L"Browse for a folder");
    // The edit box lies left of the buttons, inside the frame.
    EXPECT_LT(box->edtPath->Left() + box->edtPath->Width(), box->btnCreate->Left() + 1);

    box->SetCaption(L"Folder");
    box->SetInputType(itFile);
    EXPECT_EQ(box->Caption(), L"File");
    EXPECT_EQ(box->edtPath->RightButton()->Hint(), L"Browse for a file");
    EXPECT_EQ(box->btnExplore->Hint(), L"Locate this file in Windows Explorer");
    box->SetCaption(L"Log folder");
    box->SetInputType(itFolder);
    EXPECT_EQ(box->Caption(), L"Log folder"); // another caption survives
}

TEST_F(PathEdit, ValidityColoursAndButtonsFollowTheTypedPath)
{
    StringToFile(temp / L"file.txt", L"x");
    struct Case {
        TInputType Type;
        std::wstring Typed;
        TColor Colour;
        bool CanCreate;
    };
    const Case cases[] = {
        {itFolder, temp.Path(), clPathExists, true},
        {itFolder, temp / L"missing", clPathMissing, true},
        {itFolder, temp / L"bad|name", clPathMissing, false},
        {itFolder, L"", clPathMissing, false},
        {itFile, temp / L"file.txt", clPathExists, true},
        {itFile, temp / L"other.txt", clPathMissing, true},
        {itFile, temp / L"bad?.txt", clPathMissing, false},
    };
    box->SetShowApplyBtn(true);
    for (const Case& c : cases) {
        box->SetInputType(c.Type);
        TypePath(c.Typed.empty() ? L"x" : c.Typed);
        if (c.Typed.empty()) Type(box->edtPath, L"\b", false);
        EXPECT_EQ(box->edtPath->Color(), c.Colour) << WideToUtf8(c.Typed);
        EXPECT_EQ(box->btnCreate->Enabled(), c.CanCreate) << WideToUtf8(c.Typed);
        EXPECT_EQ(box->btnApply->Enabled(), box->PathIsValid().empty()) << WideToUtf8(c.Typed);
    }
}

TEST_F(PathEdit, PathTextsAndTheirMessages)
{
    box->SetPath(L"  C:\\windows  ");
    EXPECT_EQ(box->Path(), L"C:\\windows\\");
    TypePath(L"  C:\\windows  ");
    EXPECT_EQ(box->edtPath->Text(), L"  C:\\windows  ");
    EXPECT_EQ(box->Path(), L"C:\\windows\\");
    box->SetPath(L"");
    EXPECT_EQ(box->Path(), L"");

    const std::wstring base = temp.Path(); // ends with a backslash
    auto longPath = [&](size_t length) { return base + std::wstring(length - base.size() - 1, L'a') + L"\\"; };
    struct Case {
        TInputType Type;
        std::wstring Text;
        std::wstring HasValidChars, IsValid;
    };
    const Case cases[] = {
        {itFolder, L"", L"The path is empty!", L"The path is empty!"},
        {itFolder, longPath(248), L"", L"Folder does not exist: " + longPath(248)},
        {itFolder, longPath(249), L"Path is too long: \r\n" + longPath(249), L"Path is too long: \r\n" + longPath(249)},
        {itFolder, L"C:\\a:b", L"The path has invalid characters!", L"The path has invalid characters!"},
        {itFolder, L"C:\\a|b", L"Invalid characters in path!", L"Invalid characters in path!"},
        {itFolder, base, L"", L""},
        {itFile, base + L"x?.txt", L"The path has invalid characters!", L"The path has invalid characters!"},
        {itFile, base + L"a<b\\x.txt", L"The path has invalid characters!", L"The path has invalid characters!"},
        {itFile, base + L"new.txt", L"", L""},
    };
    for (const Case& c : cases) {
        box->SetInputType(c.Type);
        box->SetPath(c.Text);
        EXPECT_EQ(box->PathHasValidChars(), c.HasValidChars) << WideToUtf8(c.Text);
        EXPECT_EQ(box->PathIsValid(), c.IsValid) << WideToUtf8(c.Text);
    }
    box->SetInputType(itFolder);
    box->SetPath(L"");
    TDialogAnswer ok({IDOK});
    EXPECT_FALSE(box->PathIsValidMsg());
    ok.Stop();
    ASSERT_EQ(ok.Texts.size(), 1u);
    EXPECT_NE(ok.Texts[0].find(L"The path is empty!"), std::wstring::npos);
}

TEST_F(PathEdit, EnterCreatesAMissingFolderAndCreateMakesAnEmptyFile)
{
    int created = 0, entered = 0;
    box->OnCreateFolder = [&](TObject*) { ++created; };
    box->OnPressEnter = [&](TObject*) { ++entered; };
    const std::wstring folder = temp / L"new\\deeper";
    TypePath(folder);
    EXPECT_EQ(box->edtPath->Color(), clPathMissing);
    Key(box->edtPath, VK_RETURN);
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(box->edtPath->Color(), clPathExists);

    box->SetInputType(itFile);
    TypePath(temp / L"made.txt");
    Click(box->btnCreate);
    EXPECT_EQ(testsupport::ReadBytes(temp / L"made.txt"), "");
    EXPECT_EQ(created, 2);
    StringToFile(temp / L"made.txt", L"kept");
    Click(box->btnCreate); // an existing file is not replaced
    EXPECT_EQ(testsupport::ReadBytes(temp / L"made.txt"), "kept");
    EXPECT_EQ(created, 3);

    // Nothing to create: Enter only reports itself, Create says why.
    TypePath(temp / L"bad?.txt");
    Key(box->edtPath, VK_RETURN);
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(created, 3);
    box->SetInputType(itFolder);
    struct Refused {
        std::wstring Path, Message;
    };
    for (const Refused& r : {Refused{L"", L"The path is empty!"},
                             Refused{L"relative\\folder", L"A relative path was provided instead of a full path!"}}) {
        box->SetPath(r.Path);
        TDialogAnswer ok({IDOK});
        box->Create();
        ok.Stop();
        ASSERT_EQ(ok.Texts.size(), 1u);
        EXPECT_NE(ok.Texts[0].find(r.Message), std::wstring::npos) << WideToUtf8(ok.Texts[0]);
    }
    EXPECT_FALSE(FolderExists(L"relative\\"));
    EXPECT_EQ(created, 3);

    // With the Create button hidden, Enter on a missing folder only reports itself.
    box->SetShowCreateBtn(false);
    const std::wstring hidden = temp / L"not made";
    TypePath(hidden);
    Key(box->edtPath, VK_RETURN);
    EXPECT_FALSE(FolderExists(hidden));
    EXPECT_EQ(created, 3);
    EXPECT_EQ(entered, 3);
}

TEST_F(PathEdit, ApplyAndLocate)
{
    box->SetShowApplyBtn(true);
    TObject* sender = nullptr;
    box->OnApplyButton = [&](TObject* s) { sender = s; };
    TypePath(temp.Path());
    EXPECT_TRUE(box->btnApply->Visible());
    ASSERT_TRUE(box->btnApply->Enabled());
    Click(box->btnApply);
    EXPECT_EQ(sender, box->btnApply);
    EXPECT_FALSE(box->btnApply->Enabled());

    box->SetPath(L"");
    TDialogAnswer ok({IDOK});
    Click(box->btnExplore);
    ok.Stop();
    ASSERT_EQ(ok.Texts.size(), 1u);
    EXPECT_NE(ok.Texts[0].find(L"No file/folder selected!"), std::wstring::npos);
}

TEST_F(PathEdit, AttachedListsFollowThePath)
{
    auto* dirs = PlaceControl<TDirectoryListBox>(form, L"dirs", form);
    auto* files = PlaceControl<TFileListBox>(form, L"files", form);
    box->SetDirectory(dirs);
    box->SetFileListBox(files);
    int dirChanges = 0, pathChanges = 0;
    dirs->OnChange = [&](TObject*) { ++dirChanges; };
    box->OnPathChanged = [&](TObject*) { ++pathChanges; };
    StringToFile(temp / L"listed.txt", L"x");
    TypePath(temp.Path());
    EXPECT_TRUE(SameFolder(dirs->Directory(), temp.Path()));
    EXPECT_EQ(dirChanges, 0); // the list does not echo back
    EXPECT_GT(pathChanges, 0);
    EXPECT_TRUE(SameFolder(files->Directory(), temp.Path()));
    EXPECT_EQ(files->Items().IndexOf(L"listed.txt"), 0);

    TypePath(temp / L"missing");
    EXPECT_TRUE(SameFolder(files->Directory(), GetMyDocuments()));
    files->Free(); // the box forgets it
    TypePath(temp.Path());
    EXPECT_EQ(box->FileListBox(), nullptr);
}

TEST_F(PathEdit, APathSetBeforeTheWindowExistsUpdatesColourAndLists)
{
    auto* hidden = new TPrismPathEdit(form); // no parent: no window yet
    auto* files = PlaceControl<TFileListBox>(form, L"files", form);
    hidden->SetFileListBox(files);
    StringToFile(temp / L"early.txt", L"x");
    hidden->SetPath(temp.Path());
    EXPECT_FALSE(hidden->edtPath->HandleAllocated());
    EXPECT_EQ(hidden->edtPath->Color(), clPathExists);
    EXPECT_TRUE(hidden->btnCreate->Enabled());
    EXPECT_EQ(files->Items().IndexOf(L"early.txt"), 0);
}

// A path edit built by its form's constructor takes the path as given and is
// not recoloured until the form has loaded; then it shows whether it exists.
TEST_F(PathEdit, APathSetWhileItsFormIsBuiltStaysAsGivenAndIsColouredOnceLoaded)
{
    struct TPathForm : TForm {
        TPathForm(TComponent* AOwner, const std::wstring& Folder) : TForm(AOwner)
        {
            path = PlaceControl<TPrismPathEdit>(this, L"path", this);
            path->SetPath(L" " + Folder);
            colourWhileBuilt = path->edtPath->Color();
        }
        TPrismPathEdit* path;
        TColor colourWhileBuilt;
    };
    const std::wstring folder = temp.Path().substr(0, temp.Path().size() - 1); // without its backslash
    auto* built = new TPathForm(Application, folder);
    built->AfterConstruction();
    EXPECT_EQ(built->path->edtPath->Text(), L" " + folder); // no trimming, no backslash added
    EXPECT_NE(built->colourWhileBuilt, clPathExists);
    EXPECT_NE(built->colourWhileBuilt, clPathMissing);
    EXPECT_EQ(built->path->edtPath->Color(), clPathExists);
    built->path->SetPath(L" " + folder); // once loaded, the value is a folder's path
    EXPECT_EQ(built->path->edtPath->Text(), folder + L"\\");
}

// The folder dialog, answered: the folder's path typed into its name box,
// then OK; the dialog's windows are listed when it does not take the folder.
TEST_F(PathEdit, TheFolderChosenInTheBrowseDialogBecomesThePath)
{
    const std::wstring chosen = temp / L"chosen";
    ASSERT_TRUE(CreateDirectoryW(chosen.c_str(), nullptr));
    box->SetPath(temp.Path());
    std::wstring windows;
    std::thread answer([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        HWND dlg = nullptr;
        while (!dlg && std::chrono::steady_clock::now() < end) {
            dlg = TDialogWatcher::FindOwnDialog();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!dlg) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // its folder view fills
        struct TFound {
            HWND Edit = nullptr;
            std::wstring* List;
        } found{nullptr, &windows};
        EnumChildWindows(
            dlg,
            [](HWND w, LPARAM p) -> BOOL {
                auto& f = *reinterpret_cast<TFound*>(p);
                wchar_t cls[64] = {};
                GetClassNameW(w, cls, 64);
                *f.List += std::wstring(cls) + L" " + std::to_wstring(GetDlgCtrlID(w)) + L" '" + WindowText(w) + L"'\n";
                if (!f.Edit && _wcsicmp(cls, L"Edit") == 0 && IsWindowVisible(w)) f.Edit = w;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (found.Edit) SendMessageW(found.Edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
        for (int press = 0; press < 3 && IsWindow(dlg); ++press) {
            PostMessageW(dlg, WM_COMMAND, IDOK, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        }
        if (IsWindow(dlg)) PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    box->Browse();
    answer.join();
    EXPECT_EQ(box->Path(), chosen + L"\\") << "the dialog's windows:\n" << WideToUtf8(windows);
}

TEST_F(PathEdit, TheBrowseButtonOpensTheFolderDialog)
{
    box->SetPath(temp.Path());
    TDialogAnswer cancel({IDCANCEL}, 30000);
    const HWND button = static_cast<HWND>(box->edtPath->RightButton()->Handle());
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    cancel.Stop();
    EXPECT_EQ(cancel.Texts.size(), 1u) << "no dialog appeared";
    EXPECT_EQ(box->Path(), temp.Path()); // cancelled: unchanged
}

