// The application object and the base form, in-process: start-up, the posted
// post-initialization, release and saving on close, shutdown order.
#include <windows.h>

#include <gtest/gtest.h>


#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.IniFiles.h"
#include "core/platform/Platform.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/GuiTest.h"
#include "tests/support/LauncherMachine.h"
#include "visual/QuillVcl.Common.Registry.h"
#include "visual/QuillVcl.Common.Translate.h"
#include "visual/QuillVcl.Visual.AppData.h"
#include "visual/QuillVcl.Visual.AppDataForm.h"
#include "visual/QuillVcl.Visual.LogForm.h"

namespace {

// A main form like the cleanup window: check boxes, an edit box and things not saved.
class TTestMainForm : public TQuillForm {
public:
    explicit TTestMainForm(TComponent* AOwner) : TQuillForm(AOwner)
    {
        SetName(L"MainForm");
        SetCaption(L"Unsnarler");
        SetBounds(400, 200, 600, 500);
        grpCleanup = Place<TGroupBox>(L"grpCleanup", this);
        grpCleanup->SetAlign(alLeft);
        grpCleanup->SetWidth(300);
        for (const wchar_t* name : {L"chkKillProc", L"chkRegHKCU", L"chkDocuments"}) {
            auto* chk = Place<TCheckBox>(name, grpCleanup);
            chk->SetAlign(alTop);
            chk->SetChecked(std::wstring(name) != L"chkDocuments");
            Checks.push_back(chk);
        }
        pnl = Place<TPanel>(L"Panel1", grpCleanup);
        pnl->SetAlign(alBottom);
        pnl->SetHeight(200);
        lblSC2 = Place<TLabel>(L"lblSC2", pnl);
        lblSC2->SetCaption(L"SC2 path:");
        edtSC2Path = Place<TEdit>(L"edtSC2Path", pnl);
        btnClean = Place<TButton>(L"btnClean", grpCleanup);
        mmo = Place<TMemo>(L"mmo", this);
        mmo->SetAlign(alBottom);
        StatBar = Place<TStatusBar>(L"StatBar", this);
        StatBar->SetSimplePanel(true);
        tmrCountdown = new TTimer(this);
        tmrCountdown->SetName(L"tmrCountdown");
        tmrCountdown->SetEnabled(false);
    }
    template <class T>
    T* Place(const wchar_t* name, TWinControl* parent)
    {
        return PlaceControl<T>(this, name, parent);
    }
    void FormPostInitialize() override
    {
        TQuillForm::FormPostInitialize();
        ++PostInits;
        InitializingAtPostInit = Initializing;
        LoopWasRunning = InLoop;
    }
    void FormPreRelease() override
    {
        TQuillForm::FormPreRelease();
        ++PreReleases;
    }

    static inline int PostInits = 0, PreReleases = 0;
    static inline bool InitializingAtPostInit = true, LoopWasRunning = false, InLoop = false;
    TGroupBox* grpCleanup;
    std::vector<TCheckBox*> Checks;
    TPanel* pnl;
    TLabel* lblSC2;
    TEdit* edtSC2Path;
    TButton* btnClean;
    TMemo* mmo;
    TStatusBar* StatBar;
    TTimer* tmrCountdown;
};

class TSecondForm : public TQuillForm {
public:
    explicit TSecondForm(TComponent* AOwner) : TQuillForm(AOwner)
    {
        SetName(L"SecondForm");
        SetBounds(0, 0, 400, 300);
    }
    void FormPostInitialize() override
    {
        TQuillForm::FormPostInitialize();
        ++PostInits;
    }
    int PostInits = 0;
};

// A form with a hot key before a check box, in restore order.
class THotKeyForm : public TQuillForm {
public:
    explicit THotKeyForm(TComponent* AOwner) : TQuillForm(AOwner)
    {
        SetName(L"HotKeyForm");
        SetBounds(0, 0, 300, 200);
        chkBefore = PlaceControl<TCheckBox>(this, L"chkBefore", this);
        hkyShortcut = PlaceControl<THotKey>(this, L"hkyShortcut", this);
    }
    TCheckBox* chkBefore;
    THotKey* hkyShortcut;
};

class AppDataFrame : public FrameFixture {
protected:
    TTestMainForm* mainForm = nullptr;

    AppDataFrame() : FrameFixture(L"QuillVisual") {}
    void SetUp() override
    {
        FrameFixture::SetUp();
        TTestMainForm::PostInits = TTestMainForm::PreReleases = 0;
        TTestMainForm::InitializingAtPostInit = true;
        TTestMainForm::LoopWasRunning = TTestMainForm::InLoop = false;
    }
    void Start()
    {
        AppData = new TAppData(appName, L"", false);
        AppData->CreateMainForm(mainForm, false, true, asFull);
    }
    // Runs the loop until the main form was post-initialized, then has Act run
    // (from the loop) and lets the loop go on until the program ends (at most 10 s).
    void RunThen(std::function<void()> Act)
    {
        auto* driver = new TTimer(mainForm);
        driver->SetInterval(30);
        bool acted = false;
        driver->OnTimer = [&, Act](TObject*) {
            if (TTestMainForm::PostInits == 0 || acted) return;
            acted = true;
            Act();
        };
        auto* guard = new TTimer(mainForm);
        guard->SetInterval(10000);
        guard->OnTimer = [](TObject*) { Application->Terminate(); };
        TTestMainForm::InLoop = true;
        AppData->Run();
        TTestMainForm::InLoop = false;
        ASSERT_TRUE(acted) << "the post-initialization never came";
    }
    std::wstring LogText() { return AppData->RamLog->GetAsText(); }
};

} // namespace

TEST_F(AppDataFrame, MainFormLivesAsTheFrameSays)
{
    Start();
    // The log window came first and is not the main form.
    ASSERT_GE(Screen->FormCount(), 2);
    EXPECT_NE(dynamic_cast<TfrmRamLog*>(Screen->Forms(0)), nullptr);
    EXPECT_EQ(Screen->Forms(1), mainForm);
    EXPECT_EQ(Application->MainForm(), mainForm);
    EXPECT_FALSE(Screen->Forms(0)->Visible()); // hidden
    EXPECT_EQ(mainForm->Caption(), appName + L"  v1.0.0");
    EXPECT_EQ(Application->Title(), appName);
    EXPECT_EQ(TTestMainForm::PostInits, 0);
    EXPECT_TRUE(Initializing);
    EXPECT_THROW(TAppData::RaiseIfStillInitializing(), EQuillError);
    EXPECT_EQ(mainForm->Font().Name(), L"Segoe UI"); // the application font
    EXPECT_EQ(AppData->Font(), &mainForm->Font());
    EXPECT_TRUE(mainForm->Visible());

    RunThen([&] {
        mainForm->MainFormCaption(L"Working");
        EXPECT_EQ(mainForm->Caption(), appName + L"  v1.0.0 - Working");
        TAppData::RaiseIfStillInitializing(); // no longer raises
        mainForm->Checks[0]->SetChecked(false);
        mainForm->Checks[2]->SetChecked(true);
        mainForm->edtSC2Path->SetText(L"D:\\Games\\StarCraft II");
        PostMessageW(static_cast<HWND>(mainForm->Handle()), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(TTestMainForm::PostInits, 1);
    EXPECT_FALSE(TTestMainForm::InitializingAtPostInit);
    EXPECT_TRUE(TTestMainForm::LoopWasRunning);
    EXPECT_EQ(TTestMainForm::PreReleases, 1);

    // The form's section, keys in the order of the worked example.
    TIniFile ini(IniPath());
    std::vector<std::wstring> expected = {L"WindowState", L"Top", L"Left", L"Width", L"Height", L"DPI", L"MainFormFont",
                                          L"MainFormFontName", L"MainFormFontCharSet", L"MainFormFontColor",
                                          L"MainFormFontSize", L"MainFormFontStyle", L"LastUsedFolder",
                                          L"chkKillProc", L"chkRegHKCU", L"chkDocuments", L"edtSC2Path"};
    EXPECT_EQ(ini.ReadSection(L"MainForm"), expected);
    EXPECT_EQ(ini.ReadString(L"MainForm", L"chkKillProc", L""), L"0");
    EXPECT_EQ(ini.ReadString(L"MainForm", L"chkRegHKCU", L""), L"1");
    EXPECT_EQ(ini.ReadString(L"MainForm", L"chkDocuments", L""), L"1");
    EXPECT_EQ(ini.ReadString(L"MainForm", L"edtSC2Path", L""), L"D:\\Games\\StarCraft II");
    EXPECT_EQ(ini.ReadString(L"MainForm", L"Left", L""), std::to_wstring(mainForm->Left()));
    EXPECT_EQ(ini.ReadString(L"MainForm", L"MainFormFontName", L""), L"Segoe UI");
    EXPECT_EQ(ini.ReadString(L"MainForm", L"MainFormFontColor", L""), L"-16777208");
    EXPECT_EQ(ini.ReadString(L"MainForm", L"LastUsedFolder", L""),
              platform::KnownFolderPath(platform::KnownFolder::Documents));
    EXPECT_FALSE(ini.SectionExists(L"AppData Settings")); // written at shutdown

    FinalizeApplication();
    EXPECT_EQ(AppData, nullptr);
    EXPECT_EQ(AppDataCore, nullptr);
    EXPECT_TRUE(ini.SectionExists(L"AppData Settings"));
    EXPECT_EQ(ini.ReadString(L"frmRamLog", L"Width", L"").empty(), false); // the log window saved its place
    EXPECT_EQ(ini.ReadSection(L"frmRamLog").size(), 6u); // the place, and the DPI of its size
}

// A form that raises while it is destroyed stops neither the shutdown nor the
// next one: the settings are written and the error reaches the caller.
TEST_F(AppDataFrame, AFormThatRaisesOnDestructionDoesNotCostTheSettings)
{
    Start();
    TSecondForm* second = nullptr;
    AppData->CreateForm(second, false, asNone);
    second->OnDestroy = [](TObject*) { throw EQuillError(L"destroy failed"); };
    try {
        FinalizeApplication();
        ADD_FAILURE() << "the error was swallowed";
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"destroy failed");
    }
    EXPECT_EQ(AppData, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_TRUE(TIniFile(IniPath()).SectionExists(L"AppData Settings"));

    // The next shutdown runs again.
    TAppDataCore::ForgetProcessStateForTests();
    Start();
    FinalizeApplication();
    EXPECT_EQ(AppData, nullptr);
}

TEST_F(AppDataFrame, SavedStateComesBackOnTheNextStart)
{
    Start();
    RunThen([&] {
        mainForm->Checks[1]->SetState(cbGrayed);
        mainForm->edtSC2Path->SetText(L"C:\\SC2");
        mainForm->SetBounds(123, 77, 640, 480);
        mainForm->Close();
    });
    FinalizeApplication();
    TAppDataCore::ForgetProcessStateForTests();
    TTestMainForm::PostInits = 0;

    Start();
    EXPECT_FALSE(AppData->RunningFirstTime());
    EXPECT_EQ(mainForm->Checks[1]->State(), cbGrayed);
    EXPECT_EQ(mainForm->edtSC2Path->Text(), L"C:\\SC2");
    EXPECT_EQ(mainForm->BoundsRect(), (TRect{123, 77, 123 + 640, 77 + 480}));
}

TEST_F(AppDataFrame, TheFirstRunRegistersTheProgramAndTheNextRunWritesNothing)
{
    Start();
    EXPECT_TRUE(AppData->RunningFirstTime());
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, UninstallKey(), L"DisplayName", L""), appName);
    const std::wstring uninstall = RegistryReadString(HKEY_CURRENT_USER, UninstallKey(), L"UninstallString", L"");
    EXPECT_TRUE(uninstall.ends_with(L"\\explorer.exe\" /select,\"" + platform::ExecutablePath() + L"\""))
        << WideToUtf8(uninstall);
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, FolderKey(), L"App data path", L""),
              TAppData::AppDataFolder(false));
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, FolderKey(), L"Install path", L""), TAppData::AppFolder());
    EXPECT_EQ(TAppData::ReadAppDataFolder(appName), TAppData::AppDataFolder(false));
    EXPECT_EQ(TAppData::ReadInstallationFolder(appName), TAppData::AppFolder());
    FinalizeApplication(); // writes the INI file
    TAppDataCore::ForgetProcessStateForTests();

    RegDeleteTreeW(HKEY_CURRENT_USER, UninstallKey().c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, FolderKey().c_str());
    Start();
    EXPECT_FALSE(AppData->RunningFirstTime());
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, UninstallKey()));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, FolderKey()));
}

// A registry link that any program of the user can put at the uninstall key:
// the first run writes nothing through it, says so in the log, and still
// writes the folder entries.
TEST_F(AppDataFrame, TheFirstRunWritesNothingThroughARegistryLink)
{
    const std::wstring target = L"Software\\QuillVisualLinkTarget";
    RegDeleteTreeW(HKEY_CURRENT_USER, target.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, UninstallKey().c_str());
    ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, target, L"Kept", L"as it was"));
    {
        TRegistryLink link(HKEY_CURRENT_USER, UninstallKey(), target);
        Start();
        EXPECT_TRUE(AppData->RunningFirstTime());
        EXPECT_TRUE(link.Exists());
    }
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, target, L"Kept", L""), L"as it was");
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, target, L"DisplayName", L"none"), L"none");
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, target, L"UninstallString", L"none"), L"none");
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, FolderKey(), L"Install path", L""), TAppData::AppFolder());
    const std::wstring log = AppData->RamLog->GetAsText();
    EXPECT_NE(log.find(L"is a registry link: nothing is written through it"), std::wstring::npos) << WideToUtf8(log);
    RegDeleteTreeW(HKEY_CURRENT_USER, target.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, FolderKey().c_str());
}

TEST_F(AppDataFrame, RefusedCloseHasReleasedAndSavedAndTheNextCloseDoesNeither)
{
    Start();
    int queries = 0;
    mainForm->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    TIniFile ini(IniPath());
    RunThen([&] {
        mainForm->Close(); // refused
        EXPECT_EQ(TTestMainForm::PreReleases, 1);
        EXPECT_EQ(ini.ReadString(L"MainForm", L"chkKillProc", L""), L"1");
        EXPECT_TRUE(mainForm->Visible());
        mainForm->Checks[0]->SetChecked(false); // not saved by the second close
        mainForm->Close(); // accepted
    });
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(TTestMainForm::PreReleases, 1);
    EXPECT_EQ(ini.ReadString(L"MainForm", L"chkKillProc", L""), L"1");
}

TEST_F(AppDataFrame, ClosingBeforeThePostInitializationSavesNoFormButTheSettings)
{
    Start();
    mainForm->Close();
    FinalizeApplication();
    EXPECT_EQ(TTestMainForm::PreReleases, 0);
    EXPECT_EQ(TTestMainForm::PostInits, 0);
    TIniFile ini(IniPath());
    EXPECT_FALSE(ini.SectionExists(L"MainForm"));
    EXPECT_FALSE(ini.SectionExists(L"frmRamLog"));
    EXPECT_TRUE(ini.SectionExists(L"AppData Settings"));
}

TEST_F(AppDataFrame, FurtherFormsAreCentredOrEmbedded)
{
    AppData = new TAppData(appName, L"", false);
    TSecondForm* early = nullptr;
    try {
        AppData->CreateForm(early, false, asPosOnly);
        FAIL() << "created without a main form";
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"Probably you forgot to create the main form with AppData.CreateMainForm!");
    }
    AppData->CreateForm(early, false, asNone, nullptr, false, true);
    EXPECT_EQ(early->Owner(), Application);
    EXPECT_EQ(Application->MainForm(), nullptr);
    early->Free();

    AppData->CreateMainForm(mainForm, false, true, asFull);
    TSecondForm* second = nullptr;
    AppData->CreateForm(second, true, asPosOnly);
    EXPECT_EQ(second->PostInits, 1);
    TRect work = mainForm->Monitor().WorkareaRect;
    EXPECT_EQ(second->Left(), work.Left + (work.Width() - 400) / 2);
    EXPECT_EQ(second->Top(), work.Top + (work.Height() - 300) / 2);
    EXPECT_EQ(second->Font().Name(), mainForm->Font().Name());

    TSecondForm* inner = nullptr;
    AppData->CreateForm(inner, true, asNone, mainForm->pnl, true);
    EXPECT_EQ(inner->Parent(), mainForm->pnl);
    EXPECT_EQ(inner->Owner(), mainForm->pnl);
    EXPECT_EQ(inner->Left(), std::max(0, (mainForm->pnl->ClientWidth() - 400) / 2));
    EXPECT_EQ(inner->Top(), std::max(0, (mainForm->pnl->ClientHeight() - 300) / 2));
    ASSERT_TRUE(inner->HandleAllocated());
    EXPECT_EQ(GetParent(static_cast<HWND>(inner->Handle())), static_cast<HWND>(mainForm->pnl->Handle()));
}

TEST_F(AppDataFrame, FormsGetTheOpacityOrStayOpaqueWhenItDoesNotFitAByte)
{
    Start();
    struct Case {
        int32_t opacity;
        uint8_t alpha;
        bool blended;
    } cases[] = {{250, 250, true},  {0, 0, true},     {255, 255, false},
                 {256, 255, false}, {-1, 255, false}, {1000, 255, false}};
    for (const Case& c : cases) {
        AppData->Opacity = c.opacity;
        TSecondForm* form = nullptr;
        AppData->CreateForm(form, false, asNone);
        EXPECT_EQ(form->AlphaBlendValue(), c.alpha) << c.opacity;
        EXPECT_EQ(form->AlphaBlend(), c.blended) << c.opacity;
        form->Free();
    }
}

TEST_F(AppDataFrame, AReadOnlyIniFileIsReportedAndTheProgramStillCloses)
{
    Start();
    std::wstring path = IniPath();
    RunThen([&] {
        {
            TIniFile ini(path);
            ini.WriteString(L"Other", L"Key", L"1"); // the file exists now
        }
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        mainForm->Close();
    });
    EXPECT_EQ(TTestMainForm::PreReleases, 1);
    EXPECT_NE(LogText().find(L"Cannot save INI file: " + path), std::wstring::npos) << LogText();
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(AppDataFrame, AStoredValueOutOfRangeIsReportedAndTheFormStillOpens)
{
    Start();
    {
        TIniFile ini(IniPath());
        ini.WriteString(L"HotKeyForm", L"chkBefore", L"1");
        ini.WriteString(L"HotKeyForm", L"hkyShortcut", L"70000");
    }
    THotKeyForm* form = nullptr;
    ASSERT_NO_THROW(AppData->CreateForm(form, false, asFull));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->chkBefore->Checked());
    EXPECT_EQ(form->hkyShortcut->HotKey(), 0);
    EXPECT_NE(LogText().find(L"Cannot load INI file: " + IniPath() + L" (Range check error)"), std::wstring::npos)
        << LogText();
}

TEST_F(AppDataFrame, EveryFormAndControlIsFreedAtShutdown)
{
    PumpFor(50);
    int components = TComponent::LiveCount();
    int handles = ToolkitHandleCount();
    Start();
    TSecondForm* second = nullptr;
    AppData->CreateForm(second, true, asPosOnly);
    AppData->GetFormLog(); // shows it
    EXPECT_GT(ToolkitHandleCount(), handles + 10);
    RunThen([&] { mainForm->Close(); });
    FinalizeApplication();
    PumpFor(50);
    EXPECT_EQ(Screen->FormCount(), 0);
    EXPECT_EQ(TComponent::LiveCount(), components);
    EXPECT_EQ(ToolkitHandleCount(), handles);
}
