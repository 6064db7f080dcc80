// The toolkit's controls whose state forms save: each is the system's control of
// its kind, and does what a user of it expects.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/QuillCore.Error.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TempFolder.h"
#include "toolkit/Toolkit.h"

namespace {

class StateControls : public FormTest {
protected:
    void SetUp() override
    {
        MakeForm(L"ControlsForm", 50, 50, 600, 400);
    }
    static std::wstring WindowClass(TControl* c)
    {
        wchar_t name[64] = {};
        GetClassNameW(static_cast<HWND>(c->Handle()), name, 64);
        return name;
    }
    static HWND Hwnd(TControl* c) { return static_cast<HWND>(c->Handle()); }
};

} // namespace

TEST_F(StateControls, EachIsTheSystemsControlOfItsKind)
{
    struct Case {
        TControl* Control;
        const wchar_t* WindowClass;
    };
    const Case cases[] = {
        {PlaceControl<TComboBox>(form, L"cbx", form), L"ComboBox"},
        {PlaceControl<TListBox>(form, L"lst", form), L"ListBox"},
        {PlaceControl<TFileListBox>(form, L"flb", form), L"ListBox"},
        {PlaceControl<TDirectoryListBox>(form, L"dlb", form), L"ListBox"},
        {PlaceControl<TFilterComboBox>(form, L"fcb", form), L"ComboBox"},
        {PlaceControl<TLabeledEdit>(form, L"led", form), L"Edit"},
        {PlaceControl<TNumberBox>(form, L"nbx", form), L"Edit"},
        {PlaceControl<TSpinEdit>(form, L"spe", form), L"Edit"},
        {PlaceControl<TPageControl>(form, L"pgc", form), L"SysTabControl32"},
        {PlaceControl<THotKey>(form, L"hky", form), L"msctls_hotkey32"},
        {PlaceControl<TRadioGroup>(form, L"rgp", form), L"Button"},
        {PlaceControl<TToggleSwitch>(form, L"tgl", form), L"Button"},
    };
    form->Show();
    for (const Case& c : cases) EXPECT_EQ(_wcsicmp(WindowClass(c.Control).c_str(), c.WindowClass), 0) << WindowClass(c.Control);
}

TEST_F(StateControls, AnActionsCheckedStateReachesItsMenuItemsAndCheckBoxes)
{
    auto* list = new TActionList(form);
    auto* action = new TAction(form);
    action->SetActionList(list);
    action->SetCaption(L"Word wrap");
    auto* item = new TMenuItem(form);
    auto* chk = PlaceControl<TCheckBox>(form, L"chk", form);
    item->SetAction(action);
    chk->SetAction(action);
    EXPECT_EQ(item->Caption, L"Word wrap");
    EXPECT_EQ(chk->Caption(), L"Word wrap");
    action->SetChecked(true);
    EXPECT_TRUE(item->Checked);
    EXPECT_TRUE(chk->Checked());
    action->SetEnabled(false);
    EXPECT_FALSE(item->Enabled);
    EXPECT_FALSE(chk->Enabled());
    action->SetEnabled(true);

    int executed = 0;
    action->AutoCheck = true;
    action->OnExecute = [&](TObject*) { ++executed; };
    item->Click(); // the item runs its action, which flips itself
    EXPECT_EQ(executed, 1);
    EXPECT_FALSE(chk->Checked());
    form->Show();
    SendMessageW(Hwnd(chk), BM_CLICK, 0, 0); // the user ticks the box
    EXPECT_TRUE(action->Checked());
    EXPECT_TRUE(item->Checked);
    EXPECT_EQ(executed, 2);
    EXPECT_EQ(list->ActionCount(), 1);
    action->Free(); // its clients forget it
    EXPECT_EQ(item->Action(), nullptr);
    EXPECT_EQ(list->ActionCount(), 0);
}

TEST_F(StateControls, ComboAndRadioGroupIndices)
{
    auto* cbx = PlaceControl<TComboBox>(form, L"cbx", form);
    cbx->SetStyle(csDropDownList);
    cbx->Items().Assign({L"One", L"Two", L"Three"});
    cbx->SetItemIndex(1);
    auto* rgp = PlaceControl<TRadioGroup>(form, L"rgp", form);
    rgp->Items().Assign({L"A", L"B"});
    rgp->SetItemIndex(1);
    form->Show();
    EXPECT_EQ(SendMessageW(Hwnd(cbx), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(cbx->Text(), L"Two");
    int changes = 0;
    cbx->OnChange = [&](TObject*) { ++changes; };
    SendMessageW(Hwnd(cbx), CB_SETCURSEL, 2, 0);
    SendMessageW(Hwnd(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Hwnd(cbx)), CBN_SELCHANGE), reinterpret_cast<LPARAM>(Hwnd(cbx)));
    EXPECT_EQ(cbx->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
    cbx->SetItemIndex(5); // outside the list: nothing chosen
    EXPECT_EQ(cbx->ItemIndex(), -1);

    EXPECT_EQ(SendMessageW(Hwnd(rgp->Buttons(1)), BM_GETCHECK, 0, 0), BST_CHECKED);
    int clicks = 0;
    rgp->OnClick = [&](TObject*) { ++clicks; };
    SendMessageW(Hwnd(rgp->Buttons(0)), BM_CLICK, 0, 0);
    EXPECT_EQ(rgp->ItemIndex(), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(rgp->Buttons(1)->Checked());
}

TEST_F(StateControls, PageControlShowsTheActiveSheet)
{
    auto* pgc = PlaceControl<TPageControl>(form, L"pgc", form);
    auto* one = PlaceControl<TTabSheet>(form, L"tshOne", pgc);
    one->SetCaption(L"One");
    auto* two = PlaceControl<TTabSheet>(form, L"tshTwo", pgc);
    two->SetCaption(L"Two");
    form->Show();
    EXPECT_EQ(SendMessageW(Hwnd(pgc), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(pgc->ActivePageIndex(), 0);
    EXPECT_TRUE(IsWindowVisible(Hwnd(one)));
    pgc->SetActivePageIndex(1);
    EXPECT_EQ(SendMessageW(Hwnd(pgc), TCM_GETCURSEL, 0, 0), 1);
    EXPECT_FALSE(IsWindowVisible(Hwnd(one)));
    EXPECT_TRUE(IsWindowVisible(Hwnd(two)));
    two->Free();
    EXPECT_EQ(pgc->PageCount(), 1);
    EXPECT_EQ(pgc->ActivePageIndex(), 0);
    EXPECT_EQ(SendMessageW(Hwnd(pgc), TCM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(StateControls, SpinEditNumberBoxHotKeyAndToggleSwitch)
{
    auto* spe = PlaceControl<TSpinEdit>(form, L"spe", form);
    spe->SetMinValue(1);
    spe->SetMaxValue(10);
    spe->Increment = 3;
    auto* nbx = PlaceControl<TNumberBox>(form, L"nbx", form);
    nbx->SetMode(nbmFloat);
    auto* hky = PlaceControl<THotKey>(form, L"hky", form);
    hky->SetHotKey(scShift | scAlt | VK_F5);
    auto* tgl = PlaceControl<TToggleSwitch>(form, L"tgl", form);
    form->Show();

    EXPECT_EQ(spe->Value(), 1);
    spe->SetValue(9);
    HWND arrows = FindWindowExW(Hwnd(spe), nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_NE(arrows, nullptr);
    NMUPDOWN up{{arrows, 0, static_cast<UINT>(UDN_DELTAPOS)}, 50, 1};
    SendMessageW(Hwnd(spe), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&up));
    EXPECT_EQ(spe->Value(), 10); // kept inside the limits
    SetWindowTextW(Hwnd(spe), L"-4");
    EXPECT_EQ(spe->Value(), 1);
    SetWindowTextW(Hwnd(spe), L"abc");
    EXPECT_EQ(spe->Value(), 1);

    SetWindowTextW(Hwnd(nbx), L"2.75");
    SendMessageW(Hwnd(nbx), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(nbx->Value(), 2.75);
    SetWindowTextW(Hwnd(nbx), L"many");
    SendMessageW(Hwnd(nbx), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(nbx->Value(), 2.75);
    EXPECT_EQ(nbx->Text(), L"2.75");

    EXPECT_EQ(LOWORD(SendMessageW(Hwnd(hky), HKM_GETHOTKEY, 0, 0)), MAKEWORD(VK_F5, HOTKEYF_SHIFT | HOTKEYF_ALT));
    EXPECT_EQ(hky->HotKey(), scShift | scAlt | VK_F5);

    int clicks = 0;
    tgl->OnClick = [&](TObject*) { ++clicks; };
    SendMessageW(Hwnd(tgl), BM_CLICK, 0, 0);
    EXPECT_EQ(tgl->State(), tssOn);
    EXPECT_EQ(WindowText(Hwnd(tgl)), L"On");
    EXPECT_EQ(clicks, 1);
}

TEST_F(StateControls, LabeledEditSplitterAndShape)
{
    auto* led = PlaceControl<TLabeledEdit>(form, L"led", form);
    led->SubLabel()->SetCaption(L"Name");
    led->SetBounds(100, 100, 120, 23);
    EXPECT_EQ(led->SubLabel()->Parent(), form);
    EXPECT_EQ(led->SubLabel()->Left(), 100);
    EXPECT_EQ(led->SubLabel()->Top() + led->SubLabel()->Height() + led->LabelSpacing(), 100);
    led->SetLabelPosition(lpLeft);
    EXPECT_EQ(led->SubLabel()->Left() + led->SubLabel()->Width() + led->LabelSpacing(), 100);
    led->SetVisible(false);
    EXPECT_FALSE(led->SubLabel()->Visible());

    auto* pnl = PlaceControl<TPanel>(form, L"pnl", form);
    pnl->SetAlign(alLeft);
    pnl->SetWidth(100);
    auto* spl = PlaceControl<TSplitter>(form, L"spl", form);
    spl->SetLeft(100);
    auto* shp = PlaceControl<TShape>(form, L"shp", form);
    shp->SetShape(stCircle);
    shp->Brush().SetColor(clRed);
    form->Show();
    EXPECT_EQ(spl->ResizedControl(), pnl);
    // The user drags the splitter 60 pixels to the right.
    SendMessageW(Hwnd(spl), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    SendMessageW(Hwnd(spl), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(61, 10));
    SendMessageW(Hwnd(spl), WM_LBUTTONUP, 0, MAKELPARAM(61, 10));
    EXPECT_EQ(pnl->Width(), 160);
    EXPECT_EQ(spl->Left(), 160);
    spl->MoveTo(5); // never below MinSize
    EXPECT_EQ(pnl->Width(), spl->MinSize);

    // The shape paints its brush colour in its middle.
    shp->SetBounds(300, 200, 60, 60);
    form->Repaint();
    HDC dc = GetDC(Hwnd(shp));
    EXPECT_EQ(GetPixel(dc, 30, 30), RGB(255, 0, 0));
    ReleaseDC(Hwnd(shp), dc);
}

TEST_F(StateControls, FileAndFolderListsFollowEachOther)
{
    testsupport::TempFolder temp;
    testsupport::WriteBytes(temp.Path() + L"b.txt", "b");
    testsupport::WriteBytes(temp.Path() + L"a.log", "a");
    std::filesystem::create_directory(testsupport::FsPath(temp.Path() + L"inner"));
    auto* flb = PlaceControl<TFileListBox>(form, L"flb", form);
    auto* dlb = PlaceControl<TDirectoryListBox>(form, L"dlb", form);
    auto* fcb = PlaceControl<TFilterComboBox>(form, L"fcb", form);
    fcb->SetFilter(L"Text|*.txt|Everything|*.*");
    fcb->SetFileList(flb);
    dlb->SetFileList(flb);
    dlb->SetDirectory(temp.Path());
    form->Show();
    EXPECT_EQ(flb->Directory(), temp.Path());
    EXPECT_EQ(flb->Items().List(), std::vector<std::wstring>{L"b.txt"});
    fcb->SetItemIndex(1);
    EXPECT_EQ(flb->Items().List(), (std::vector<std::wstring>{L"a.log", L"b.txt"}));
    EXPECT_EQ(SendMessageW(Hwnd(flb), LB_GETCOUNT, 0, 0), 2);
    flb->SetFileName(temp.Path() + L"b.txt");
    EXPECT_EQ(flb->FileName(), temp.Path() + L"b.txt");
    EXPECT_THROW(flb->SetFileName(temp.Path() + L"none.txt"), EInOutError);

    // The last line is the sub-folder; a double-click opens it.
    int last = dlb->Items().Count() - 1;
    EXPECT_EQ(dlb->FolderOf(last), temp.Path() + L"inner\\");
    SendMessageW(Hwnd(dlb), LB_SETCURSEL, static_cast<WPARAM>(last), 0);
    SendMessageW(Hwnd(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Hwnd(dlb)), LBN_DBLCLK), reinterpret_cast<LPARAM>(Hwnd(dlb)));
    EXPECT_EQ(dlb->Directory(), temp.Path() + L"inner\\");
    EXPECT_EQ(flb->Directory(), temp.Path() + L"inner\\");
    flb->Free(); // the lists that named it forget it
    EXPECT_EQ(dlb->FileList(), nullptr);
    EXPECT_EQ(fcb->FileList(), nullptr);
}

TEST_F(StateControls, MainMenuRunsItsItemsAndDialogFormsShowNone)
{
    auto* menu = new TMainMenu(form);
    auto* file = new TMenuItem(form);
    file->Caption = L"&File";
    auto* quit = new TMenuItem(form);
    quit->Caption = L"&Quit";
    int clicks = 0;
    quit->OnClick = [&](TObject*) { ++clicks; };
    menu->Items()->Add(file);
    file->Add(quit);
    form->SetMenu(menu);
    form->Show();
    HMENU bar = GetMenu(Hwnd(form));
    ASSERT_NE(bar, nullptr);
    HMENU sub = GetSubMenu(bar, 0);
    ASSERT_NE(sub, nullptr);
    SendMessageW(Hwnd(form), WM_COMMAND, MAKEWPARAM(GetMenuItemID(sub, 0), 0), 0);
    EXPECT_EQ(clicks, 1);
    form->SetBorderStyle(bsDialog);
    EXPECT_EQ(GetMenu(Hwnd(form)), nullptr);
    menu->Free();
    EXPECT_EQ(form->Menu(), nullptr);
}
