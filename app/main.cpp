// Unsnarler.exe: the program entry.
#include <windows.h>

#include "app/FormMain.h"
#include "app/InterimAppData.h"
#include "app/InterimFrame.h"
#include "toolkit/Toolkit.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    Application->Initialize();
    // The program's name, data folder and INI file (the installer settings live there).
    CreateInterimAppDataCore();
    InterimApp = new TInterimApp(L"Unsnarler");
    InterimApp->CreateMainForm(MainForm, false, true, asInterimFull);
    TStyleManager::TrySetStyle(L"Amakrits");
    InterimApp->Run();
    FreeInterimAppDataCore();
    return 0;
}
