#include "app/TestHooks.h"

#include <cwchar>

#include "app/FormMain.h"
#include "core/platform/Platform.h"
#include "visual/QuillVcl.Common.SystemPermissions.h"

void ApplyTestSwitches()
{
    if (platform::EnvironmentVariable(L"UNSNARLER_TEST_ELEVATION") == L"declined") DeclineElevationForTest();
    const std::wstring interval = platform::EnvironmentVariable(L"UNSNARLER_TEST_COUNTDOWN_INTERVAL_MS");
    SetCountdownIntervalForTest(static_cast<unsigned>(std::wcstoul(interval.c_str(), nullptr, 10)));
}
