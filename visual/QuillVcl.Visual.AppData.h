#pragma once
// TAppData: the application object with windows. Use:
//
//   Application->Initialize();
//   AppData = new TAppData(L"Unsnarler", L"", false);
//   AppData->CreateMainForm(MainForm, false, true, asFull);   // TMainForm* MainForm
//   TStyleManager::TrySetStyle(L"Amakrits");
//   AppData->Run();
//   FinalizeApplication(); // frees the forms, then AppData (also runs at exit)
//
// Forms are created through CreateMainForm, CreateForm and their kin; the
// first is the main form. The log window exists (hidden) before the main form.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "core/QuillCore.AppData.h"
#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Visual.AppServices.h"

class TfrmRamLog;
class TTranslator;
class TQuillForm;

// WM_COPYDATA as the window procedure gets it: LParam points to the copied-data
// record, Result is what the sender's SendMessage returns.
using TWMCopyData = TMessage;

class TAppData : public TAppDataCore {
public:
    TAppData(const std::wstring& aAppName, const std::wstring& WindowClassName = L"", bool MultiThreaded = false);
    ~TAppData() override;

    // The identifier of the registered message "QuillStackCopyDataID".
    uint32_t CopyDataID = 0;
    TTranslator* Translator = nullptr; // owned

    template <class T>
    void CreateMainForm(T*& Reference, bool MainFormOnTaskbar, bool Show, TAutoState AutoState)
    {
        Reference = static_cast<T*>(CreateMainFormWith(Factory<T>(), MainFormOnTaskbar, Show, AutoState));
    }
    template <class T>
    void CreateMainForm(bool MainFormOnTaskbar, bool Show, TAutoState AutoState)
    {
        CreateMainFormWith(Factory<T>(), MainFormOnTaskbar, Show, AutoState);
    }

    template <class T>
    void CreateForm(T*& Reference, bool Show, TAutoState AutoState, TWinControl* Owner = nullptr,
                    bool Parented = false, bool CreateBeforeMainForm = false)
    {
        Reference = static_cast<T*>(
            CreateFormWith(Factory<T>(), IsLogWindow<T>(), Show, AutoState, Owner, Parented, CreateBeforeMainForm));
    }
    template <class T>
    void CreateFormHidden(T*& Reference, TAutoState AutoState, TWinControl* ParentWnd = nullptr)
    {
        CreateForm(Reference, false, AutoState, ParentWnd, false, false);
    }
    // Shows the form modally; the form is not freed afterwards.
    template <class T>
    int CreateFormModal(T*& Reference, TAutoState AutoState, TWinControl* ParentWnd = nullptr)
    {
        CreateForm(Reference, false, AutoState, ParentWnd, false, false);
        return Reference->ShowModal();
    }
    template <class T>
    int CreateFormModal(TAutoState AutoState, TWinControl* ParentWnd = nullptr)
    {
        T* form = nullptr;
        return CreateFormModal(form, AutoState, ParentWnd);
    }
    // Not saved, centred on the main form's monitor, shown modally.
    template <class T>
    int CreateFormModalCentered()
    {
        T* form = nullptr;
        CreateForm(form, false, asNone, nullptr, false, false);
        return ShowModalCentered(form);
    }

    // Font, hints, snapping and opacity of a form the application object creates.
    void PrepareForm(TForm* Form);
    // The log window: made hidden on the first call, shown on every later one.
    TfrmRamLog* FormLog() { return GetFormLog(); }
    TfrmRamLog* GetFormLog();

    // The font every form gets (the main form's font; not owned).
    TFont* Font() const { return FFont; }
    void SetFont(TFont* Value);

    // Minimises first when StartMinim is set; then runs the message loop until
    // the main form closes.
    void Run();
    // Minimises the application (StartMinim := true); Restore shows, restores
    // and brings the main form to the front (StartMinim := false).
    void Minimize() override;
    void Restore();
    void SetHideHint(int32_t Value) override;
    void SetHintType(THintType Value) override;

    // Raises "Application not properly initialized. ..." while initializing.
    static void RaiseIfStillInitializing();

    // Version of the running program ("1.0.0", " v1.0.0", ...).
    static std::wstring GetVersionInfo(bool ShowBuildNo);
    static std::wstring GetVersionInfoV();
    static uint16_t GetVersionInfoMajor();
    static uint16_t GetVersionInfoMinor();

    // One running instance. A main form that wants to be found calls
    // SetSingleInstanceName from its CreateParams; a second instance finds it
    // with InstanceRunning and hands it its command line with ResurrectInstance.
    // The first instance's WM_COPYDATA handler calls ExtractData: true (result
    // 2006) when a command line came; the main form is restored unless the
    // record came from another sender.
    void SetSingleInstanceName(TCreateParams& Params) const;
    bool InstanceRunning() const;
    void ResurrectInstance(const std::wstring& CommandLine) const;
    bool ExtractData(TWMCopyData& Msg, std::wstring& FirstInstance);

    static bool RunFileAtStartUp(const std::wstring& FilePath, bool Active)
    {
        return ::RunFileAtStartUp(FilePath, Active);
    }
    static bool RunSelfAtStartUp(bool Active) { return ::RunSelfAtStartUp(Active); }
    static void Restart() { ::Restart(); }
    static void SelfDelete() { ::SelfDelete(); }
    static void SetMaxPriority() { ::SetMaxPriority(); }
    static void HideFromTaskbar() { ::HideFromTaskbar(); }

    // The first-run entries below HKEY_CURRENT_USER (uninstall and folders);
    // CreateMainForm writes them when the program runs for the first time.
    void RegisterUninstaller();
    void WriteAppDataFolder();
    void WriteInstallationFolder();
    static std::wstring ReadAppDataFolder(const std::wstring& UninstalledApp)
    {
        return ::ReadAppDataFolder(UninstalledApp);
    }
    static std::wstring ReadInstallationFolder(const std::wstring& UninstalledApp)
    {
        return ::ReadInstallationFolder(UninstalledApp);
    }

    // The file dialogs. An empty InitialDir starts in the data folder; an
    // accepted name also becomes LastUsedFolder. The Save/Load forms start in
    // the folder of FileName (or FileName itself when it is a folder).
    bool PromptForFileName(std::wstring& FileName, bool SaveDialog, const std::wstring& Filter,
                           const std::wstring& DefaultExt, const std::wstring& Title, const std::wstring& InitialDir);
    bool PromptToSaveFile(std::wstring& FileName, const std::wstring& Filter, const std::wstring& DefaultExt,
                          const std::wstring& Title);
    bool PromptToLoadFile(std::wstring& FileName, const std::wstring& Filter, const std::wstring& Title);

private:
    using TFactory = std::function<TForm*(TComponent*)>;
    template <class T>
    static TFactory Factory()
    {
        return [](TComponent* owner) -> TForm* { return new T(owner); };
    }
    template <class T>
    static constexpr bool IsLogWindow()
    {
        return std::is_same_v<T, TfrmRamLog>;
    }
    TForm* CreateMainFormWith(const TFactory& Make, bool MainFormOnTaskbar, bool Show, TAutoState AutoState);
    TForm* CreateFormWith(const TFactory& Make, bool LogWindow, bool Show, TAutoState AutoState, TWinControl* Owner,
                          bool Parented, bool CreateBeforeMainForm);
    int ShowModalCentered(TForm* Form);
    // A base form gets its auto-save state and, unless asNone, its saved state; nil for other forms.
    static TQuillForm* RestoreState(TForm* Form, TAutoState AutoState);

    TFont* FFont = nullptr;
    TfrmRamLog* FFormLog = nullptr; // owned
};

// The program's application object; the program entry assigns it.
extern TAppData* AppData;

// Shutdown: frees the forms the platform application owns, then the
// application object (log window, translator, "AppData Settings", log), and
// clears AppData. Runs once; also registered to run at process exit. When a
// form's destruction raises, the rest is done all the same and the first
// error is raised afterwards.
void FinalizeApplication();

