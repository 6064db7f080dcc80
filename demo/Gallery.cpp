// Gallery.exe: the control gallery (see GalleryForm.h).
#include <windows.h>

#include "demo/GalleryForm.h"
#include "visual/QuillVcl.Visual.AppData.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    Application->Initialize();
    AppData = new TAppData(L"Gallery", L"", false);
    TfrmGallery* gallery = nullptr;
    AppData->CreateMainForm(gallery, false, true, asFull);
    AppData->Run();
    FinalizeApplication();
    return 0;
}
