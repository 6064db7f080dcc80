// Where the program's start-up goes: the steps of the program entry, timed one
// by one in-process, up to the main window shown and painted.
//
//   startup_profile.exe [picture]   (run in the folder of a portable copy with a saved state)
//
// "picture" first times a cold load of the window's picture alone (GDI+ start-up
// and decoding), then the rest as usual.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "app/FormMain.h"
#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Visual.AppData.h"

namespace {
auto gStart = std::chrono::steady_clock::now();
auto gLast = gStart;
void Step(const wchar_t* name)
{
    auto now = std::chrono::steady_clock::now();
    std::wprintf(L"%-36ls %7.1f ms  (at %7.1f ms)\n", name,
                 std::chrono::duration<double, std::milli>(now - gLast).count(),
                 std::chrono::duration<double, std::milli>(now - gStart).count());
    gLast = now;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    Step(L"process to main");
    if (argc > 1 && std::wstring(argv[1]) == L"picture") {
        TPicture picture;
        picture.LoadFromResource(L"ARTWORK", MAKEINTRESOURCEW(10));
        Step(L"picture alone (GDI+ and decoding)");
    }
    Application->Initialize();
    Step(L"Application->Initialize");
    AppData = new TAppData(L"Unsnarler", L"", false);
    Step(L"TAppData (settings, log, language)");
    AppData->GetFormLog();
    Step(L"log window");
    AppData->CreateMainForm(MainForm, false, true, asFull);
    Step(L"CreateMainForm (the form, shown)");
    TStyleManager::TrySetStyle(L"Amakrits");
    Step(L"TrySetStyle");
    UpdateWindow(static_cast<HWND>(MainForm->Handle()));
    Step(L"first paint");
    // The main form's parts once more, now that everything is warm.
    TMainForm* second = NewForm<TMainForm>(nullptr);
    Step(L"a second TMainForm built");
    second->LoadForm();
    Step(L"its state restored (LoadForm)");
    second->Show();
    UpdateWindow(static_cast<HWND>(second->Handle()));
    Step(L"shown and painted");
    second->Free();
    MainForm->Close();
    Application->Run();
    FinalizeApplication();
    Step(L"closed and finalized");
    return 0;
}
