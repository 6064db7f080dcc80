#pragma once
// INTERIM: the few pieces of the application frame that the cleanup window and
// the program entry use, until the frame's own TAppData and TQuillForm are
// merged. Then TInterimForm becomes TQuillForm, TInterimApp becomes TAppData,
// InterimApp becomes AppData, and this file goes. What it lacks: the INI file
// (no window state is saved or restored), the log window and the translator.
// Distinct names, so it never collides with the frame in one program.
#include <windows.h>

#include <string>

#include "toolkit/Toolkit.h"

enum TInterimAutoState { asInterimFull };

// The base form's life as the cleanup window relies on it: one post-initialization
// call once the message loop runs, one pre-release call when a close begins.
class TInterimForm : public TForm {
public:
    using TForm::TForm;
    static constexpr uint32_t WM_POST_INITIALIZE = WM_APP + 745;

protected:
    virtual void FormPostInitialize() {}
    virtual void FormPreRelease() {}
    bool CloseQuery() override
    {
        if (!FReleased) {
            FReleased = true;
            FormPreRelease();
        }
        return TForm::CloseQuery();
    }
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_POST_INITIALIZE) {
            FormPostInitialize();
            return;
        }
        TForm::WndProc(Message);
    }

private:
    bool FReleased = false;
};

class TInterimApp {
public:
    explicit TInterimApp(const std::wstring& AppName) : FAppName(AppName) { Application->SetTitle(AppName); }
    std::wstring CompanyName;
    std::wstring ProductHome;

    template <class T>
    void CreateMainForm(T*& Reference, bool MainFormOnTaskbar, bool Show, TInterimAutoState)
    {
        Application->MainFormOnTaskbar = MainFormOnTaskbar;
        Application->ShowMainForm = Show;
        Application->CreateForm(Reference);
        if (Show) Reference->Show();
        // "Unsnarler  v1.0.0": the name, a blank and " v" with the file version.
        Reference->SetCaption(FAppName + L" " + L" v" + FileVersion());
        PostMessageW(static_cast<HWND>(Reference->Handle()), TInterimForm::WM_POST_INITIALIZE, 0, 0);
    }
    void Run() { Application->Run(); }

private:
    // Major.minor.release of the executable's file version.
    static std::wstring FileVersion()
    {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
        std::string data(size, '\0');
        VS_FIXEDFILEINFO* info = nullptr;
        UINT length = 0;
        if (!size || !GetFileVersionInfoW(path, 0, size, data.data()) ||
            !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
            return L"N/A";
        return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
               L"." + std::to_wstring(HIWORD(info->dwFileVersionLS));
    }

    std::wstring FAppName;
};

inline TInterimApp* InterimApp = nullptr;
