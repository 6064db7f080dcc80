#pragma once
// TQuillForm: the base of every form. Its saved state is restored when the
// application object creates it, it gets one FormPostInitialize once built,
// and when it goes it gets one FormPreRelease followed by one save of its
// state (the release step, never while the application is still initializing).
#include <string>

#include "core/QuillCore.AppData.h"
#include "toolkit/Toolkit.h"

// Posted to the main form by CreateMainForm; handled once the loop runs.
constexpr uint32_t WM_QUILL_POSTINITIALIZE = 0x82E9; // WM_APP + 745

class TQuillForm : public TForm {
public:
    // The plain form constructor (what the application object uses).
    explicit TQuillForm(TComponent* AOwner);
    // The base form's own: snapping on, poDesigned, hints on, AutoState given.
    TQuillForm(TComponent* AOwner, TAutoState AutoSaveForm);
    std::wstring ClassName() const override { return L"TQuillForm"; }

    bool CloseOnEscape = false;
    TAutoState AutoState() const { return FAutoSaveForm; }
    void SetAutoState(TAutoState Value) { FAutoSaveForm = Value; }

    // Hooks: descendants override them and call the inherited version first.
    virtual void FormPostInitialize() {}
    virtual void FormPreRelease() {}
    virtual void LoadForm();
    virtual void SaveForm();

    bool CloseQuery() override;
    void DoClose(TCloseAction& Action) override;
    void DoDestroy() override;
    void Loaded() override;

    // Sets the main form's caption: application name, " v" and the version,
    // and " - " with Caption when Caption is not empty. Without a main form: nothing.
    void MainFormCaption(const std::wstring& Caption);
    // Warns about each radio button below Control that has its tab stop on
    // without being checked.
    void CheckRadioTabStops(TWinControl* Control);

protected:
    void WndProc(TMessage& Message) override;
    // The release step has run.
    bool Saved = false;

private:
    void SaveOnExit();
    TAutoState FAutoSaveForm = asUndefined;
};
