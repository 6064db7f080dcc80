#include <windows.h>
#include <versionhelpers.h>

#include "visual/QuillVcl.Visual.AppData.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "core/QuillCore.Error.h"
#include "visual/QuillVcl.Common.CenterControl.h"
#include "visual/QuillVcl.Common.ExeVersion.h"
#include "visual/QuillVcl.Common.IO.h"
#include "visual/QuillVcl.Common.Translate.h"
#include "visual/QuillVcl.Visual.AppDataForm.h"
#include "visual/QuillVcl.Visual.LogForm.h"

TAppData* AppData = nullptr;

TAppData::TAppData(const std::wstring& aAppName, const std::wstring& WindowClassName, bool MultiThreaded)
    : TAppDataCore(aAppName, WindowClassName, MultiThreaded)
{
    AppDataCore = this;
    Application->Initialize();
    CopyDataID = RegisterCopyDataID();
    // The settings were loaded by the core constructor, before our setters could run.
    SetHideHint(FHideHint);
    SetHintType(FHintType);
    Application->SetTitle(aAppName);
    Application->SetHintColor(0xC0C090);
    Application->SetHintShortPause(40);
    Application->UpdateFormatSettings = false;
    Application->DefaultFont().SetName(L"Segoe UI");
    Application->DefaultFont().SetSize(10);
    Application->SetShowHint(true);
    LogVerb(L"Starting translator...");
    Translator = new TTranslator(this);
    if (!RunningHome()) Translator->LoadLastTranslation();
    LogVerb(AppName() + GetVersionInfoV() + L" started.");
    // At exit nobody is left to hear of a failure.
    static const bool atExit = (std::atexit([] {
                                    try {
                                        FinalizeApplication();
                                    } catch (...) {
                                    }
                                }),
                                true);
    (void)atExit;
}

TAppData::~TAppData()
{
    if (FFormLog) {
        TfrmRamLog* log = FFormLog;
        FFormLog = nullptr;
        log->Free();
    }
    if (Translator) {
        TTranslator* translator = Translator;
        Translator = nullptr;
        delete translator;
    }
}

void FinalizeApplication()
{
    static bool running = false;
    if (running) return;
    running = true;
    struct TDone {
        ~TDone() { running = false; }
    } done;

    // A form whose destruction raises is gone all the same (Free deletes it);
    // the others are freed after it, and the settings are still written.
    std::exception_ptr failure;
    for (;;) {
        try {
            Application->DestroyComponents();
            break;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (AppData) {
        TAppData* object = AppData;
        AppData = nullptr;
        delete object; // the core clears the application name last
    }
    if (failure) std::rethrow_exception(failure);
}

TForm* TAppData::CreateMainFormWith(const TFactory& Make, bool MainFormOnTaskbar, bool Show, TAutoState AutoState)
{
    Assert(Application->MainForm() == nullptr, L"MainForm already exists!");
    Assert(FFont == nullptr, L"AppData.Font already assigned!");
    GetFormLog();
    Application->MainFormOnTaskbar = MainFormOnTaskbar;
    Application->ShowMainForm = Show;
    TForm* form = Application->CreateFormWith(Make);
    TQuillForm* quill = RestoreState(form, AutoState);
    PrepareForm(form);
    if (StartMinim)
        Minimize();
    else if (Show)
        form->Show();
    if (quill) {
        quill->MainFormCaption(L"");
        PostMessageW(static_cast<HWND>(form->Handle()), WM_QUILL_POSTINITIALIZE, 0, 0);
    }
    if (RunningFirstTime()) RegisterUninstaller();
    return form;
}

TForm* TAppData::CreateFormWith(const TFactory& Make, bool LogWindow, bool Show, TAutoState AutoState,
                                TWinControl* Owner, bool Parented, bool CreateBeforeMainForm)
{
    if (!CreateBeforeMainForm && !Application->MainForm())
        throw EQuillError(L"Probably you forgot to create the main form with AppData.CreateMainForm!");
    TForm* form = nullptr;
    auto construct = [&](TComponent* owner) {
        form = Make(owner);
        form->AfterConstruction();
    };
    if (LogWindow)
        construct(nullptr);
    else if (CreateBeforeMainForm)
        construct(Owner ? static_cast<TComponent*>(Owner) : Application);
    else if (!Owner)
        form = Application->CreateFormWith(Make);
    else
        construct(Owner);
    if (Owner && Parented) {
        form->SetParent(Owner);
        CenterChild(form, Owner);
    }
    PrepareForm(form);
    TQuillForm* quill = RestoreState(form, AutoState);
    if (Show) form->Show();
    if (quill) quill->FormPostInitialize();
    // Forced: the translator applied the language before this form existed.
    if (Translator) Translator->LoadTranslation(form, true);
    return form;
}

TQuillForm* TAppData::RestoreState(TForm* Form, TAutoState AutoState)
{
    auto* quill = dynamic_cast<TQuillForm*>(Form);
    if (quill) {
        quill->SetAutoState(AutoState);
        if (AutoState != asNone) quill->LoadForm();
    }
    return quill;
}

int TAppData::ShowModalCentered(TForm* Form)
{
    CenterFormOnMainFormMonitor(Form);
    return Form->ShowModal();
}

void TAppData::PrepareForm(TForm* Form)
{
    if (auto* quill = dynamic_cast<TQuillForm*>(Form)) quill->MainFormCaption(L"Initializing form " + Form->Name());
    Form->SetShowHint(HintType() != htOff);
    Form->SetParentFont(true);
    if (Form == Application->MainForm())
        SetFont(&Form->Font());
    else if (FFont)
        Form->Font().Assign(*FFont);
    if (IsWindows8OrGreater()) Form->SnapBuffer = 4;
    const uint8_t opacity = ValidOpacity(Opacity);
    Form->SetAlphaBlendValue(opacity);
    Form->SetAlphaBlend(opacity < 255);
}

TfrmRamLog* TAppData::GetFormLog()
{
    Assert(RamLog != nullptr, L"RamLog not created!");
    if (FFormLog) {
        FFormLog->Show();
    } else {
        TForm* mainForm = Application->MainForm();
        CreateForm(FFormLog, false, asPosOnly, nullptr, false, mainForm == nullptr);
        Assert(FFormLog->Log != nullptr, L"Assertion failure");
        FFormLog->Log->AssignExternalRamLog(RamLog.get());
        if (mainForm) FFormLog->Font().Assign(mainForm->Font());
    }
    Assert(Application->MainForm() != FFormLog, L"Sanity check! The Log should not be the MainForm!");
    return FFormLog;
}

void TAppData::SetFont(TFont* Value)
{
    if (!FFont) {
        FFont = Value;
        return;
    }
    FFont = Value;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (&Screen->Forms(i)->Font() != Value) Screen->Forms(i)->Font().Assign(*Value);
}

void TAppData::Run()
{
    if (StartMinim) Minimize();
    Application->Run();
}

void TAppData::Minimize()
{
    TForm* mainForm = Application->MainForm();
    if (mainForm && !mainForm->Visible()) {
        mainForm->SetWindowState(wsMinimized);
        mainForm->Show();
    }
    Application->Minimize();
    StartMinim = true;
}

void TAppData::SetHideHint(int32_t Value)
{
    TAppDataCore::SetHideHint(Value);
    Application->SetHintHidePause(Value);
}

void TAppData::SetHintType(THintType Value)
{
    TAppDataCore::SetHintType(Value);
    Application->SetShowHint(Value != htOff);
}

void TAppData::RaiseIfStillInitializing()
{
    if (AppData && Initializing)
        throw EQuillError(L"Application not properly initialized.\r\n\r\n"
                          L"PLEASE REPORT the steps necessary to reproduce this bug and restart the application.");
}

std::wstring TAppData::GetVersionInfo(bool ShowBuildNo) { return ::GetVersionInfo(ShowBuildNo); }
std::wstring TAppData::GetVersionInfoV() { return ::GetVersionInfoV(); }
uint16_t TAppData::GetVersionInfoMajor() { return ::GetVersionInfoMajor(); }
uint16_t TAppData::GetVersionInfoMinor() { return ::GetVersionInfoMinor(); }

void TAppData::Restore()
{
    RestoreMainForm();
    StartMinim = false;
}

void TAppData::SetSingleInstanceName(TCreateParams& Params) const
{
    Params.WinClassName = CheckSingleInstanceClassName(SingleInstClassName());
}

bool TAppData::InstanceRunning() const { return ::InstanceRunning(SingleInstClassName()); }

void TAppData::ResurrectInstance(const std::wstring& CommandLine) const
{
    ::ResurrectInstance(SingleInstClassName(), CopyDataID, CommandLine);
}

bool TAppData::ExtractData(TWMCopyData& Msg, std::wstring& FirstInstance)
{
    FirstInstance.clear();
    const TCopyData data = DecodeCopyData(CopyDataID, Msg.LParam);
    if (data.Kind == TCopyDataKind::Foreign) return false;
    const bool arrived = data.Kind == TCopyDataKind::CommandLine;
    if (arrived) {
        FirstInstance = data.FirstInstance;
        Msg.Result = kCopyDataReceived;
    }
    Restore();
    return arrived;
}

void TAppData::RegisterUninstaller() { ::RegisterUninstaller(AppName(), AppFolder(), AppDataFolder(false)); }
void TAppData::WriteAppDataFolder() { ::WriteAppDataFolder(AppName(), AppDataFolder(false)); }
void TAppData::WriteInstallationFolder() { ::WriteInstallationFolder(AppName(), AppFolder()); }

bool TAppData::PromptForFileName(std::wstring& FileName, bool SaveDialog, const std::wstring& Filter,
                                 const std::wstring& DefaultExt, const std::wstring& Title,
                                 const std::wstring& InitialDir)
{
    std::wstring lastUsed = LastUsedFolder();
    if (!::PromptForFileName(FileName, SaveDialog, Filter, DefaultExt, Title,
                             InitialDir.empty() ? AppDataFolder(false) : InitialDir, lastUsed))
        return false;
    SetLastUsedFolder(lastUsed);
    return true;
}

bool TAppData::PromptToSaveFile(std::wstring& FileName, const std::wstring& Filter, const std::wstring& DefaultExt,
                                const std::wstring& Title)
{
    return PromptForFileName(FileName, true, Filter, DefaultExt, Title, InitialFolderOf(FileName));
}

bool TAppData::PromptToLoadFile(std::wstring& FileName, const std::wstring& Filter, const std::wstring& Title)
{
    return PromptForFileName(FileName, false, Filter, L"", Title, InitialFolderOf(FileName));
}
