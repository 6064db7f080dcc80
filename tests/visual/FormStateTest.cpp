// Form and control state in the INI file: a form with one component of every
// saved class (and a frame) saved, compared with a hand-written fixture and
// restored into a fresh form; bad stored values; the placement rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.IniFiles.h"
#include "core/QuillCore.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "visual/QuillVcl.Common.IniFile.h"
#include "visual/QuillVcl.Visual.AppData.h"

namespace {

template <class T>
T* Own(TComponent* Owner, const wchar_t* Name)
{
    T* c = new T(Owner);
    c->SetName(Name);
    return c;
}

// One component of every class whose state is saved, in the order the fixture
// lists them, with controls that are not saved in between.
class TStateForm : public TForm {
public:
    explicit TStateForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetName(L"StateForm");
        SetBounds(100, 80, 640, 480);
        actions = Own<TActionList>(this, L"actions");
        actToggle = Own<TAction>(this, L"actToggle");
        actToggle->SetActionList(actions);
        pnlLeft = PlaceControl<TPanel>(this, L"pnlLeft", this);
        pnlLeft->SetAlign(alLeft);
        pnlLeft->SetWidth(150);
        chkGray = PlaceControl<TCheckBox>(this, L"chkGray", this);
        chkGray->AllowGrayed = true;
        pnlRadios = PlaceControl<TPanel>(this, L"pnlRadios", this);
        rbOne = PlaceControl<TRadioButton>(this, L"rbOne", pnlRadios);
        rbTwo = PlaceControl<TRadioButton>(this, L"rbTwo", pnlRadios);
        rbOne->SetChecked(true);
        cbxChoice = PlaceControl<TComboBox>(this, L"cbxChoice", this);
        cbxChoice->Items().Assign({L"Red", L"Green", L"Blue"});
        nbxAmount = PlaceControl<TNumberBox>(this, L"nbxAmount", this);
        nbxAmount->SetMode(nbmFloat);
        ledName = PlaceControl<TLabeledEdit>(this, L"ledName", this);
        ledName->SubLabel()->SetCaption(L"Name");
        edtPath = PlaceControl<TEdit>(this, L"edtPath", this);
        speCount = PlaceControl<TSpinEdit>(this, L"speCount", this);
        speCount->SetMaxValue(100);
        pgcMain = PlaceControl<TPageControl>(this, L"pgcMain", this);
        for (const wchar_t* name : {L"tshOne", L"tshTwo", L"tshThree"}) {
            auto* sheet = PlaceControl<TTabSheet>(this, name, pgcMain);
            sheet->SetCaption(name + 3);
        }
        hkyShortcut = PlaceControl<THotKey>(this, L"hkyShortcut", this);
        rgpMode = PlaceControl<TRadioGroup>(this, L"rgpMode", this);
        rgpMode->Items().Assign({L"Fast", L"Careful", L"Thorough"});
        trkLevel = PlaceControl<TTrackBar>(this, L"trkLevel", this);
        trkLevel->SetMax(20);
        shpMarker = PlaceControl<TShape>(this, L"shpMarker", this);
        dlgColor = Own<TColorDialog>(this, L"dlgColor");
        splLeft = PlaceControl<TSplitter>(this, L"splLeft", this);
        splLeft->SetLeft(150);
        btnOk = PlaceControl<TButton>(this, L"btnOk", this);
        flbFiles = PlaceControl<TFileListBox>(this, L"flbFiles", this);
        sbrOffset = PlaceControl<TScrollBar>(this, L"sbrOffset", this);
        menu = Own<TMainMenu>(this, L"menu");
        mnuView = Own<TMenuItem>(this, L"mnuView");
        mnuWrap = Own<TMenuItem>(this, L"mnuWrap");
        menu->Items()->Add(mnuView);
        mnuView->Add(mnuWrap);
        mnuView->Caption = L"View";
        mnuWrap->Caption = L"Wrap lines";
        tglDark = PlaceControl<TToggleSwitch>(this, L"tglDark", this);
        dlgOpen = Own<TOpenDialog>(this, L"dlgOpen");
        dlgSave = Own<TSaveDialog>(this, L"dlgSave");
        dlgFont = Own<TFontDialog>(this, L"dlgFont");
        dlbFolders = PlaceControl<TDirectoryListBox>(this, L"dlbFolders", this);
        fcbFilter = PlaceControl<TFilterComboBox>(this, L"fcbFilter", this);
        fcbFilter->SetFilter(L"Text|*.txt|Logs|*.log|All|*.*");
        fcbFilter->SetFileList(flbFiles);
        fraOptions = PlaceControl<TFrame>(this, L"fraOptions", this);
        chkInFrame = PlaceControl<TCheckBox>(fraOptions, L"chkInFrame", fraOptions);
        edtInFrame = PlaceControl<TEdit>(fraOptions, L"edtInFrame", fraOptions);
        shpInFrame = PlaceControl<TShape>(fraOptions, L"shpInFrame", fraOptions);
    }

    TActionList* actions;
    TAction* actToggle;
    TPanel *pnlLeft, *pnlRadios;
    TCheckBox* chkGray;
    TRadioButton *rbOne, *rbTwo;
    TComboBox* cbxChoice;
    TNumberBox* nbxAmount;
    TLabeledEdit* ledName;
    TEdit* edtPath;
    TSpinEdit* speCount;
    TPageControl* pgcMain;
    THotKey* hkyShortcut;
    TRadioGroup* rgpMode;
    TTrackBar* trkLevel;
    TShape* shpMarker;
    TColorDialog* dlgColor;
    TSplitter* splLeft;
    TButton* btnOk;
    TFileListBox* flbFiles;
    TScrollBar* sbrOffset;
    TMainMenu* menu;
    TMenuItem *mnuView, *mnuWrap;
    TToggleSwitch* tglDark;
    TOpenDialog* dlgOpen;
    TSaveDialog* dlgSave;
    TFontDialog* dlgFont;
    TDirectoryListBox* dlbFolders;
    TFilterComboBox* fcbFilter;
    TFrame* fraOptions;
    TCheckBox* chkInFrame;
    TEdit* edtInFrame;
    TShape* shpInFrame;
};

class FormState : public FrameFixture {
protected:
    testsupport::TempFolder temp;
    std::wstring iniPath;

    FormState() : FrameFixture(L"QuillFormState") {}
    void SetUp() override
    {
        FrameFixture::SetUp();
        AppData = new TAppData(appName, L"", false);
        iniPath = temp.Path() + L"state.ini";
        testsupport::WriteBytes(temp.Path() + L"a.txt", "a");
        testsupport::WriteBytes(temp.Path() + L"b.log", "b");
        platform::CreateDirectories(temp.Path() + L"sub");
    }
    TStateForm* NewStateForm() { return NewForm<TStateForm>(Application); }
    void Save(TForm* Form, TAutoState State = asFull)
    {
        TIniFileApp ini(Form->Name(), iniPath);
        ini.SaveForm(Form, State);
    }
    void Load(TForm* Form, TAutoState State = asFull)
    {
        TIniFileApp ini(Form->Name(), iniPath);
        ini.LoadForm(Form, State);
    }
    std::wstring IniText() { return Utf8ToWide(testsupport::ReadBytes(iniPath)); }
    void WriteIni(const std::wstring& Text) { testsupport::WriteBytes(iniPath, WideToUtf8(Text)); }
    // The hand-written fixture with this test's folder in place of {TMP}.
    std::wstring Fixture()
    {
        std::string bytes = ReadFileBytes(UnixToWindowsPath(Utf8ToWide(FORM_STATE_FIXTURE)));
        return ReplaceString(ReplaceEnters(Utf8ToWide(bytes), L"\r\n"), L"{TMP}", temp.Path());
    }
};

// Every value changed from its design state, as a user would leave the form.
void ChangeEverything(TStateForm* f, const std::wstring& tmp)
{
    f->actToggle->SetChecked(true);
    f->chkGray->SetState(cbGrayed);
    f->rbTwo->SetChecked(true);
    f->cbxChoice->SetItemIndex(2);
    f->nbxAmount->SetValue(12.5);
    f->ledName->SetText(L"Ada Lovelace");
    f->edtPath->SetText(L"C:\\Work\\notes.txt");
    f->speCount->SetValue(42);
    f->pgcMain->SetActivePageIndex(1);
    f->hkyShortcut->SetHotKey(scCtrl | 'K');
    f->rgpMode->SetItemIndex(1);
    f->trkLevel->SetPosition(7);
    f->shpMarker->Brush().SetColor(clRed);
    f->dlgColor->Color = RGBColor(0x12, 0x34, 0x56);
    f->splLeft->MoveTo(200);
    f->fcbFilter->SetItemIndex(1); // *.log
    f->flbFiles->SetFileName(tmp + L"b.log");
    f->sbrOffset->SetPosition(33);
    f->mnuWrap->Checked = true;
    f->tglDark->SetState(tssOn);
    f->dlgOpen->FileName = tmp + L"\u03A9mega.txt";
    f->dlgFont->Font().SetName(L"Courier New");
    f->dlgFont->Font().SetSize(11);
    f->dlgFont->Font().SetCharset(0);
    f->dlgFont->Font().SetColor(clNavy);
    f->dlgFont->Font().SetStyle({fsBold, fsItalic});
    f->dlbFolders->SetDirectory(tmp + L"sub");
    f->chkInFrame->SetChecked(true);
    f->edtInFrame->SetText(L"inside");
    f->shpInFrame->Brush().SetColor(0x00FF00);
}

} // namespace

TEST_F(FormState, EveryClassIsWrittenAsTheFixtureSaysAndComesBack)
{
    TStateForm* form = NewStateForm();
    ChangeEverything(form, temp.Path());
    ASSERT_EQ(form->splLeft->Left(), 200);
    Save(form);
    EXPECT_EQ(IniText(), Fixture());
    form->Free();

    TStateForm* f = NewStateForm();
    Load(f);
    EXPECT_EQ(f->BoundsRect(), (TRect{100, 80, 740, 560}));
    EXPECT_TRUE(f->actToggle->Checked());
    EXPECT_EQ(f->chkGray->State(), cbGrayed);
    EXPECT_FALSE(f->rbOne->Checked());
    EXPECT_TRUE(f->rbTwo->Checked());
    EXPECT_EQ(f->cbxChoice->ItemIndex(), 2);
    EXPECT_EQ(f->nbxAmount->Value(), 12.5);
    EXPECT_EQ(f->ledName->Text(), L"Ada Lovelace");
    EXPECT_EQ(f->edtPath->Text(), L"C:\\Work\\notes.txt");
    EXPECT_EQ(f->speCount->Value(), 42);
    EXPECT_EQ(f->pgcMain->ActivePageIndex(), 1);
    EXPECT_EQ(f->hkyShortcut->HotKey(), scCtrl | 'K');
    EXPECT_EQ(f->rgpMode->ItemIndex(), 1);
    EXPECT_EQ(f->trkLevel->Position(), 7);
    EXPECT_EQ(f->shpMarker->Brush().Color(), clRed);
    EXPECT_EQ(f->dlgColor->Color, RGBColor(0x12, 0x34, 0x56));
    EXPECT_EQ(f->splLeft->Left(), 200);
    EXPECT_EQ(f->pnlLeft->Width(), 200);
    EXPECT_EQ(f->fcbFilter->ItemIndex(), 1);
    EXPECT_EQ(f->flbFiles->Mask(), L"*.log");
    EXPECT_EQ(f->flbFiles->Directory(), temp.Path());
    EXPECT_EQ(f->flbFiles->Items().Count(), 1);
    EXPECT_EQ(f->flbFiles->ItemIndex(), 0);
    EXPECT_EQ(f->flbFiles->FileName(), temp.Path() + L"b.log");
    EXPECT_EQ(f->sbrOffset->Position(), 33);
    EXPECT_TRUE(f->mnuWrap->Checked);
    EXPECT_EQ(f->tglDark->State(), tssOn);
    EXPECT_EQ(f->dlgOpen->InitialDir, temp.Path());
    EXPECT_EQ(f->dlgSave->InitialDir, L""); // nothing was stored for it
    EXPECT_EQ(f->dlgFont->Font().Name(), L"Courier New");
    EXPECT_EQ(f->dlgFont->Font().Size(), 11);
    EXPECT_EQ(f->dlgFont->Font().Color(), clNavy);
    EXPECT_EQ(f->dlgFont->Font().Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(f->dlbFolders->Directory(), temp.Path() + L"sub\\");
    EXPECT_TRUE(f->chkInFrame->Checked());
    EXPECT_EQ(f->edtInFrame->Text(), L"inside");
    EXPECT_EQ(f->shpInFrame->Brush().Color(), 0x00FF00);
}

TEST_F(FormState, BadStoredValuesGiveTheirDefaultOrAreIgnored)
{
    struct Case {
        const wchar_t* Key;
        const wchar_t* Stored;
        std::function<bool(TStateForm*)> Holds;
    };
    const std::wstring tmp = temp.Path();
    const Case cases[] = {
        {L"speCount", L"lots", [](TStateForm* f) { return f->speCount->Value() == 0; }},
        {L"trkLevel", L"high", [](TStateForm* f) { return f->trkLevel->Position() == 0; }},
        {L"nbxAmount", L"twelve", [](TStateForm* f) { return f->nbxAmount->Value() == 0; }},
        {L"sbrOffset", L"0x1F", [](TStateForm* f) { return f->sbrOffset->Position() == 31; }},
        {L"cbxChoice", L"9", [](TStateForm* f) { return f->cbxChoice->ItemIndex() == -1; }},
        {L"rgpMode", L"-5", [](TStateForm* f) { return f->rgpMode->ItemIndex() == -1; }},
        {L"pgcMain", L"7", [](TStateForm* f) { return f->pgcMain->ActivePageIndex() == -1; }},
        {L"chkGray", L"7", [](TStateForm* f) { return f->chkGray->State() == cbUnchecked; }},
        {L"edtPath", L"", [](TStateForm* f) { return f->edtPath->Text().empty(); }},
        {L"flbFiles", L"{TMP}gone.txt", [](TStateForm* f) { return f->flbFiles->FileName().empty(); }},
        {L"dlbFolders", L"{TMP}gone\\", [](TStateForm* f) { return f->dlbFolders->Directory().empty(); }},
        {L"dlgOpen", L"{TMP}gone\\x.txt", [](TStateForm* f) { return f->dlgOpen->InitialDir.empty(); }},
        {L"shpMarker", L"$nothex", [](TStateForm* f) { return f->shpMarker->Brush().Color() == clBlack; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        WriteIni(L"[StateForm]\r\n" + std::wstring(c.Key) + L"=" + ReplaceString(c.Stored, L"{TMP}", tmp) + L"\r\n");
        TStateForm* f = NewStateForm();
        f->edtPath->SetText(L"design");
        f->cbxChoice->SetItemIndex(0);
        Load(f);
        EXPECT_TRUE(c.Holds(f));
        f->Free();
    }

    // A hot key outside 0..65535 is a range error, and so is a splitter place
    // whose arithmetic would overflow; the splitter's neighbour keeps its size.
    WriteIni(L"[StateForm]\r\nhkyShortcut=70000\r\n");
    TStateForm* f = NewStateForm();
    EXPECT_THROW(Load(f), ERangeError);
    f->Free();
    WriteIni(L"[StateForm]\r\nsplLeft=-2147483648\r\n");
    f = NewStateForm();
    ASSERT_NE(f->splLeft->ResizedControl(), nullptr);
    const int width = f->splLeft->ResizedControl()->Width();
    EXPECT_THROW(Load(f), ERangeError);
    EXPECT_EQ(f->splLeft->ResizedControl()->Width(), width);
}

TEST_F(FormState, PlacementRules)
{
    // asPosOnly: the placement keys (with the DPI of the size) and nothing of the components.
    TStateForm* f = NewStateForm();
    f->chkGray->SetChecked(true);
    Save(f, asPosOnly);
    TIniFile ini(iniPath);
    EXPECT_EQ(ini.ReadSections(), std::vector<std::wstring>{L"StateForm"});
    EXPECT_EQ(ini.ReadSection(L"StateForm"),
              (std::vector<std::wstring>{L"WindowState", L"Top", L"Left", L"Width", L"Height", L"DPI"}));
    f->Free();

    // Only "Top" stored: the form is centred on the screen (no main form) at its
    // designed size, then takes the stored size.
    WriteIni(L"[StateForm]\r\nTop=5\r\nWidth=500\r\nHeight=300\r\n");
    f = NewStateForm();
    Load(f);
    EXPECT_EQ(f->BoundsRect(), (TRect{(Screen->Width() - 640) / 2, (Screen->Height() - 480) / 2,
                                      (Screen->Width() - 640) / 2 + 500, (Screen->Height() - 480) / 2 + 300}));
    f->Free();

    // Dialog and tool-window forms keep their designed size.
    for (TFormBorderStyle border : {bsDialog, bsToolWindow, bsNone}) {
        WriteIni(L"[StateForm]\r\nTop=10\r\nLeft=20\r\nWidth=500\r\nHeight=300\r\n");
        f = NewStateForm();
        f->SetBorderStyle(border);
        Load(f);
        EXPECT_EQ(f->BoundsRect(), (TRect{20, 10, 660, 490})) << border;
        f->Free();
    }

    // A maximized form is saved as normal and comes back normal.
    f = NewStateForm();
    f->Show();
    f->SetWindowState(wsMaximized);
    Save(f);
    EXPECT_EQ(f->WindowState(), wsNormal);
    EXPECT_EQ(TIniFile(iniPath).ReadString(L"StateForm", L"WindowState", L""), L"0");
    f->Free();

    // A Position other than poDesigned is refused once the bounds are set.
    f = NewStateForm();
    f->SetPosition(poScreenCenter);
    try {
        Load(f);
        ADD_FAILURE() << "no error";
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"Form.Position is not 'poDesigned' for form StateForm!");
    }
}

TEST_F(FormState, ASizeSavedAtAnotherDisplayScaleComesBackAsLargeToTheEye)
{
    // The DPI of the size is saved beside it.
    TStateForm* f = NewStateForm();
    Save(f, asPosOnly);
    EXPECT_EQ(TIniFile(iniPath).ReadString(L"StateForm", L"DPI", L""), std::to_wstring(f->CurrentDpi()));
    f->Free();

    // Saved at 150 % and at 75 %, restored here at 100 %: the same size to the
    // eye, at the saved place.
    const struct {
        int Dpi, Width, Height;
    } cases[] = {{144, 960, 720}, {72, 480, 360}};
    for (const auto& c : cases) {
        WriteIni(L"[StateForm]\r\nTop=10\r\nLeft=20\r\nWidth=" + std::to_wstring(c.Width) + L"\r\nHeight=" +
                 std::to_wstring(c.Height) + L"\r\nDPI=" + std::to_wstring(c.Dpi) + L"\r\n");
        f = NewStateForm();
        Load(f);
        EXPECT_EQ(f->BoundsRect(), (TRect{20, 10, 20 + ScaleLength(c.Width, 96, c.Dpi), 10 + ScaleLength(c.Height, 96, c.Dpi)}))
            << c.Dpi;
        f->Free();
    }

    // A DPI that is no display scale is refused by name before anything is restored.
    WriteIni(L"[StateForm]\r\nTop=10\r\nLeft=20\r\nWidth=500\r\nHeight=300\r\nDPI=0\r\n");
    f = NewStateForm();
    const TRect designed = f->BoundsRect();
    try {
        Load(f);
        ADD_FAILURE() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message(), L"DPI=0 in [StateForm] is not a display scale");
    }
    EXPECT_EQ(f->BoundsRect(), designed);
    f->Free();
}

TEST_F(FormState, MessagesOfTheRules)
{
    TStateForm* f = NewStateForm();
    Save(f);

    // An unchecked radio button with its tab stop on.
    f->rbTwo->SetTabStop(true);
    try {
        Load(f);
        ADD_FAILURE() << "no error";
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"TabStop should not be true for rbTwo on StateForm");
    }
    f->rbTwo->SetTabStop(false);

    // A main menu on a dialog-style form: an information box, and loading goes on.
    f->SetMenu(f->menu);
    f->SetBorderStyle(bsDialog);
    TDialogWatcher watcher;
    Load(f);
    watcher.Wait();
    EXPECT_TRUE(watcher.Seen);
    EXPECT_EQ(watcher.Text, L"StateForm\r\nThe main menu will not appear because the form is set to bsDialog!");

    // A component without a name, in the middle of a save: what came before it is in the file.
    DeleteFileW(iniPath.c_str());
    f->speCount->SetName(L"");
    f->chkGray->SetChecked(true);
    try {
        Save(f);
        ADD_FAILURE() << "no error";
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"TIniFileApp.WriteComp: The control has no name! Class: TSpinEdit. Parent: StateForm");
    }
    TIniFile ini(iniPath);
    EXPECT_EQ(ini.ReadString(L"StateForm", L"chkGray", L""), L"1");
    EXPECT_EQ(ini.ReadString(L"StateForm", L"edtPath", L"-"), L"");
    EXPECT_FALSE(ini.ValueExists(L"StateForm", L"pgcMain"));

    // The failure table's argument checks.
    struct Case {
        std::function<void()> Act;
        const wchar_t* Text;
    };
    TIniFileApp app(L"StateForm", iniPath);
    const Case cases[] = {
        {[] { TIniFileApp bad(L"", L"C:\\x.ini"); }, L"TIniFileApp.Create: Empty SectionName"},
        {[&] { app.SaveForm(nullptr, asFull); }, L"TIniFileApp.SaveForm: Form is nil"},
        {[&] { app.SaveForm(f, asNone); }, L"TIniFileApp - SaveForm called when AutoState = asNone"},
        {[&] { app.LoadForm(nullptr, asFull); }, L"TIniFileApp.LoadForm: Form parameter cannot be nil"},
        {[&] { app.LoadForm(f, asNone); }, L"TIniFileApp - LoadForm called when AutoState = asNone"},
        {[&] { app.ReadComp(f->speCount); }, L"TIniFileApp.ReadComp: The control has no name! Class: TSpinEdit"},
        {[&] { app.WriteGroup(nullptr); }, L"TIniFileApp.WriteGroup: WinCtrl parameter cannot be nil"},
        {[&] { app.ReadGroup(nullptr); }, L"TIniFileApp.ReadGroup: WinCtrl parameter cannot be nil"},
        {[&] { app.Write(L"", &f->Font()); }, L"TIniFileApp.Write(Font): Ident parameter cannot be empty"},
        {[&] { app.Write(L"x", static_cast<const TFont*>(nullptr)); }, L"TIniFileApp.Write(Font): Font parameter cannot be nil"},
        {[&] { app.Read(L"", &f->Font()); }, L"TIniFileApp.Read(Font): Ident parameter cannot be empty"},
        {[&] { app.Read(L"x", static_cast<TFont*>(nullptr)); }, L"TIniFileApp.Read(Font): Font parameter cannot be nil"},
        {[&] { app.WriteColor(L"", clRed); }, L"TIniFileApp.WriteColor: Ident parameter cannot be empty"},
        {[&] { app.ReadColor(L"", clRed); }, L"TIniFileApp.ReadColor: Ident parameter cannot be empty"},
    };
    for (const Case& c : cases) {
        try {
            c.Act();
            ADD_FAILURE() << "no error for " << WideToUtf8(c.Text);
        } catch (const EQuillError& e) {
            EXPECT_EQ(e.Message(), c.Text);
        }
    }
}

TEST_F(FormState, GroupsAndColours)
{
    TStateForm* f = NewStateForm();
    f->rbTwo->SetChecked(true);
    TIniFileApp ini(L"StateForm", iniPath);
    ini.WriteGroup(f->pnlRadios); // its two radio buttons, nothing else
    EXPECT_EQ(ini.ReadSection(L"StateForm"), (std::vector<std::wstring>{L"rbOne", L"rbTwo"}));
    f->rbOne->SetChecked(true);
    ini.ReadGroup(f->pnlRadios);
    EXPECT_TRUE(f->rbTwo->Checked());

    // Colour names where the platform has one, "$" and eight hex digits otherwise.
    ini.WriteColor(L"face", clBtnFace);
    ini.WriteColor(L"plain", 0x00123456);
    EXPECT_EQ(ini.ReadString(L"StateForm", L"face", L""), L"clBtnFace");
    EXPECT_EQ(ini.ReadString(L"StateForm", L"plain", L""), L"$00123456");
    EXPECT_EQ(ini.ReadColor(L"face", clRed), clBtnFace);
    EXPECT_EQ(ini.ReadColor(L"plain", clRed), 0x00123456);
    EXPECT_EQ(ini.ReadColor(L"missing", clRed), clRed);
    // Every colour the platform names, not only the toolkit's own.
    const struct {
        const wchar_t* Name;
        TColor Value;
    } named[] = {
        {L"clMoneyGreen", RGBColor(0xC0, 0xDC, 0xC0)}, {L"clSkyBlue", RGBColor(0xA6, 0xCA, 0xF0)},
        {L"clCream", RGBColor(0xFF, 0xFB, 0xF0)},      {L"clMedGray", RGBColor(0xA0, 0xA0, 0xA4)},
        {L"clMenu", clSystemColor | COLOR_MENU},       {L"clMenuText", clSystemColor | COLOR_MENUTEXT},
        {L"clActiveCaption", clSystemColor | COLOR_ACTIVECAPTION},
        {L"clAppWorkSpace", clSystemColor | COLOR_APPWORKSPACE},
        {L"clInactiveCaptionText", clSystemColor | COLOR_INACTIVECAPTIONTEXT},
        {L"cl3DDkShadow", clSystemColor | COLOR_3DDKSHADOW}, {L"clHotLight", clSystemColor | COLOR_HOTLIGHT},
        {L"clGradientInactiveCaption", clSystemColor | COLOR_GRADIENTINACTIVECAPTION},
        {L"clMenuBar", clSystemColor | COLOR_MENUBAR},
    };
    for (const auto& c : named) {
        ini.WriteString(L"StateForm", L"named", c.Name);
        EXPECT_EQ(ini.ReadColor(L"named", clRed), c.Value) << WideToUtf8(c.Name);
        ini.WriteColor(L"named", c.Value);
        EXPECT_EQ(ini.ReadString(L"StateForm", L"named", L""), c.Name);
    }
    EXPECT_FALSE(ini.IsSupported(f->btnOk));
    EXPECT_FALSE(ini.WriteComp(f->btnOk));
    EXPECT_TRUE(ini.IsSupported(f->fraOptions));
}
