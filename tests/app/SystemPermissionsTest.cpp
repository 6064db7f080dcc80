#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "visual/QuillVcl.Common.SystemPermissions.h"

// The shell answers the same question by its own means; both must agree, on a
// second call too (the system function is looked up once and kept).
TEST(IsAdministrator, AgreesWithTheShell)
{
    const bool shellSays = IsUserAnAdmin() != FALSE;
    EXPECT_EQ(shellSays, IsAdministrator());
    EXPECT_EQ(shellSays, IsAdministrator());
}
