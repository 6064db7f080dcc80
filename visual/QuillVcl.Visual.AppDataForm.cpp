#include <windows.h>
#include <shellapi.h>

#include "visual/QuillVcl.Visual.AppDataForm.h"

#include "core/QuillCore.IniFiles.h"
#include "visual/QuillVcl.Common.CenterControl.h"
#include "visual/QuillVcl.Common.Dialogs.h"
#include "visual/QuillVcl.Common.ExeVersion.h"
#include "visual/QuillVcl.Common.Translate.h"
#include "visual/QuillVcl.Visual.AppData.h"
#include "visual/QuillVcl.Visual.INIFile.h"

TQuillForm::TQuillForm(TComponent* AOwner) : TForm(AOwner) {}

TQuillForm::TQuillForm(TComponent* AOwner, TAutoState AutoSaveForm) : TForm(AOwner)
{
    ScreenSnap = true;
    SetPosition(poDesigned);
    SetShowHint(true);
    Saved = false;
    FAutoSaveForm = AutoSaveForm;
}

void TQuillForm::Loaded()
{
    TForm::Loaded();
    TForm* mainForm = Application->MainForm();
    if (mainForm && mainForm != this) CenterFormOnMainFormMonitor(this);
}

void TQuillForm::SaveOnExit()
{
    if (Saved || Initializing) return;
    try {
        FormPreRelease();
        if (FAutoSaveForm == asPosOnly || FAutoSaveForm == asFull) SaveForm();
    } catch (...) {
        Saved = true;
        throw;
    }
    Saved = true;
}

bool TQuillForm::CloseQuery()
{
    SaveOnExit();
    return TForm::CloseQuery();
}

void TQuillForm::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    if (Action == caFree) SaveOnExit();
}

void TQuillForm::DoDestroy()
{
    SaveOnExit();
    TForm::DoDestroy();
}

void TQuillForm::SaveForm()
{
    if (Initializing && Application->MainForm() == this) {
        if (TAppDataCore::RunningHome()) MessageError(L"Closing application while still initializing!");
        return;
    }
    CheckRadioTabStops(this);
    std::wstring file = TAppDataCore::IniFile();
    try {
        TIniFileVCL ini(Name(), file);
        ini.SaveForm(this, FAutoSaveForm);
    } catch (const EIniFileException&) {
        if (AppData) AppData->LogWarn(L"Cannot save INI file: " + file);
    } catch (const EInOutError&) { // the INI file's folder cannot be made
        if (AppData) AppData->LogWarn(L"Cannot save INI file: " + file);
    }
}

void TQuillForm::LoadForm()
{
    std::wstring file = TAppDataCore::IniFile();
    try {
        TIniFileVCL ini(Name(), file);
        ini.LoadForm(this, FAutoSaveForm);
    } catch (const EIniFileException&) {
        if (AppData) AppData->LogWarn(L"Cannot load INI file: " + file);
    } catch (const EInOutError&) {
        if (AppData) AppData->LogWarn(L"Cannot load INI file: " + file);
    } catch (const ERangeError& e) {
        // A hand-edited value out of its range: the form still opens, with what
        // was restored before it.
        if (AppData) AppData->LogWarn(L"Cannot load INI file: " + file + L" (" + e.Message() + L")");
    }
    CorrectFormPositionDesktop(this);
}

void TQuillForm::MainFormCaption(const std::wstring& Caption)
{
    TForm* mainForm = Application->MainForm();
    if (!mainForm) return;
    std::wstring text = TAppDataCore::AppName() + L" " + GetVersionInfoV();
    if (!Caption.empty()) text += L" - " + Caption;
    mainForm->SetCaption(text);
}

void TQuillForm::CheckRadioTabStops(TWinControl* Control)
{
    for (TControl* child : Control->ControlList()) {
        if (auto* radio = dynamic_cast<TRadioButton*>(child); radio && radio->TabStop() && !radio->Checked()) {
            std::wstring parentName = radio->Parent() ? radio->Parent()->Name() : L"";
            if (AppData) AppData->LogWarn(radio->Name() + L" on " + parentName + L" has TabStop=True but is not Checked!");
        }
        if (auto* container = dynamic_cast<TWinControl*>(child)) CheckRadioTabStops(container);
    }
}

void TQuillForm::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_QUILL_POSTINITIALIZE) {
        if (Application->MainForm() == this) TAppDataCore::EndInitialization();
        FormPostInitialize();
        // Forced: the translator applied the language before this form existed.
        if (AppData && AppData->Translator) AppData->Translator->LoadTranslation(this, true);
        Message.Result = 0;
        return;
    }
    if (Message.Msg == WM_DROPFILES) {
        TForm::WndProc(Message);
        HDROP drop = reinterpret_cast<HDROP>(Message.WParam);
        try {
            UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                wchar_t path[MAX_PATH + 1] = {};
                DragQueryFileW(drop, i, path, MAX_PATH + 1);
                SetCaption(path);
            }
        } catch (...) {
            DragFinish(drop);
            throw;
        }
        DragFinish(drop);
        return;
    }
    TForm::WndProc(Message);
}
