#include "app/uInitialization.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Common.ExecuteShell.h"
#include "visual/QuillVcl.Common.SystemPermissions.h"
#include "visual/QuillVcl.Visual.AppData.h"

const wchar_t* const UnsnarlerHomePage = L"https://harbormill.example/unsnarler";

namespace {

// Under Wine every process is an administrator and the "runas" verb never asks,
// so a test cannot produce a refused elevation. With the environment variable
// UNSNARLER_TEST_ELEVATION set to "declined" the process counts as not elevated
// and the prompt as declined. It can only take rights away, never grant them.
bool TestDeclinesElevation()
{
    const wchar_t* value = _wgetenv(L"UNSNARLER_TEST_ELEVATION");
    return value && wcscmp(value, L"declined") == 0;
}

} // namespace

void InitializeApp()
{
    AppData->CompanyName = L"Harbormill Ltd";
    AppData->ProductHome = UnsnarlerHomePage;

    const bool declinedForTest = TestDeclinesElevation();
    if (!declinedForTest && IsAdministrator()) return;

    if (!declinedForTest && ExecuteAsAdmin(Application->ExeName(), L"", nullptr)) {
        Application->Terminate();
        return;
    }
    Application->MessageBox(L"This application needs administrator rights to delete registry keys and system folders."
                            L"\r\nSome operations may fail without elevation.",
                            L"Warning", MB_OK | MB_ICONWARNING);
}
