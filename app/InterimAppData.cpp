#include "app/InterimAppData.h"

#include "core/QuillCore.AppData.h"

namespace {
TAppDataCore* gAppDataCore = nullptr;
}

void CreateInterimAppDataCore()
{
    if (!gAppDataCore)
        gAppDataCore = new TAppDataCore(L"Unsnarler", L"", false);
}

void FreeInterimAppDataCore()
{
    delete gAppDataCore;
    gAppDataCore = nullptr;
}
