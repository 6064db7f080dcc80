// Unsnarler.exe: the program entry.
#include <windows.h>

#include "app/FormMain.h"
#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Visual.AppData.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    Application->Initialize();
    AppData = new TAppData(L"Unsnarler", L"", false);
    AppData->CreateMainForm(MainForm, false, true, asFull);
    TStyleManager::TrySetStyle(L"Amakrits");
    AppData->Run();
    FinalizeApplication();
    return 0;
}
