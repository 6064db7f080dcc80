// Unsnarler.exe: the program entry.
#include <windows.h>

#include "app/FormMain.h"
#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Visual.AppData.h"
#ifdef UNSNARLER_TEST_HOOKS
#include "app/TestHooks.h"
#endif

// The program runs with administrator rights from wherever it was saved (often
// Downloads), so no DLL may come from its own folder, the current folder or
// PATH: every library loaded from here on comes from the system folder. The
// static imports are Windows' known DLLs, which load from there anyway; the
// others are delay-loaded (cmake/DelayLoad.cmake) and load after this call.
// Priority 101 runs it before every other constructor of the program (those
// have the default priority) and so before anything of ours can load a
// library; only the C runtime's own start-up, which loads none, comes first.
__attribute__((constructor(101))) static void LoadLibrariesFromTheSystemFolderOnly()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
#ifdef UNSNARLER_TEST_HOOKS
    ApplyTestSwitches();
#endif
    Application->Initialize();
    AppData = new TAppData(L"Unsnarler", L"", false);
    AppData->CreateMainForm(MainForm, false, true, asFull);
    TStyleManager::TrySetStyle(L"Amakrits");
    AppData->Run();
    FinalizeApplication();
    return 0;
}
