// Where the program's start-up goes: the steps of the program entry, timed one
// by one in-process, up to the main window shown and painted.
//
//   startup_profile.exe [picture | shown]   (run in the folder of a portable copy with a saved state)
//
// "picture" first times a cold load of the window's picture alone (GDI+ start-up
// and decoding), then the rest as usual. "shown" ends the process as soon as the
// main form is shown, so that a sampling profiler run around it (perf record -a)
// sees the start-up and nothing after it.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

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
    // A mark in a Wine server trace (WINEDEBUG=+server): the requests above the
    // named event belong to this step (tools/server-requests.py counts them).
    CloseHandle(CreateEventW(nullptr, FALSE, FALSE, (std::wstring(L"StartupStep ") + name).c_str()));
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    {
        // Loading the program and the system libraries it imports, before any of our code runs.
        FILETIME created, exited, kernel, user, now;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        GetSystemTimePreciseAsFileTime(&now);
        auto ticks = [](FILETIME t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
        std::wprintf(L"%-36ls %7.1f ms\n", L"process created to main", (ticks(now) - ticks(created)) / 10000.0);
    }
    if (argc > 1 && std::wstring(argv[1]) == L"picture") {
        TPicture picture;
        picture.LoadFromResource(L"ARTWORK", MAKEINTRESOURCEW(10));
        Step(L"picture alone (GDI+ and decoding)");
    }
    Application->Initialize();
    Step(L"Application->Initialize");
    AppData = new TAppData(L"Unsnarler", L"", false);
    Step(L"TAppData (settings, log, language)");
    // Creates the log window first; a call to GetFormLog before it would show that window.
    AppData->CreateMainForm(MainForm, false, true, asFull);
    Step(L"CreateMainForm (log window, form, shown)");
    if (argc > 1 && std::wstring(argv[1]) == L"shown") ExitProcess(0);
    TStyleManager::TrySetStyle(L"Amakrits");
    Step(L"TrySetStyle");
    UpdateWindow(static_cast<HWND>(MainForm->Handle()));
    Step(L"first paint");
    // The main form's parts once more, now that everything is warm.
    TMainForm* second = NewForm<TMainForm>(nullptr);
    Step(L"a second TMainForm built");
    second->LoadForm();
    Step(L"its state restored (LoadForm)");
    second->HandleNeeded();
    Step(L"its windows created");
    second->Show();
    Step(L"shown");
    UpdateWindow(static_cast<HWND>(second->Handle()));
    Step(L"painted");
    second->Free();
    MainForm->Close();
    Application->Run();
    FinalizeApplication();
    Step(L"closed and finalized");
    return 0;
}
