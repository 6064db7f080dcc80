// The version routines read this test program's version resource (1.0.0.11).
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "core/QuillCore.Error.h"
#include "core/platform/Platform.h"
#include "visual/QuillVcl.Common.ExeVersion.h"

TEST(ExeVersion, TheRunningProgramsFileVersion)
{
    EXPECT_EQ(GetVersionInfo(true), L"1.0.0.11");
    EXPECT_EQ(GetVersionInfo(false), L"1.0.0");
    EXPECT_EQ(GetVersionInfoV(), L" v1.0.0");
    EXPECT_EQ(GetVersionInfoMajor(), 1);
    EXPECT_EQ(GetVersionInfoMinor(), 0);
    RFixedFileInfo info{};
    ASSERT_TRUE(GetVersionInfoFile(platform::ExecutablePath(), info));
    EXPECT_EQ(info.Signature, 0xFEEF04BDu);
    EXPECT_EQ(info.FileVersionMS, 0x00010000u);
    EXPECT_EQ(info.FileVersionLS, 0x0000000Bu);
}

TEST(ExeVersion, FilesWithoutVersionAndBadArguments)
{
    std::wstring plain = platform::TempFolder() + L"no-version.txt";
    std::ofstream(plain.c_str()) << "just text";
    RFixedFileInfo info{};
    EXPECT_FALSE(GetVersionInfoFile(plain, info));
    EXPECT_FALSE(GetVersionInfoFile(platform::TempFolder() + L"missing.exe", info));
    DeleteFileW(plain.c_str());
    try {
        GetVersionInfoFile(L"", info);
        FAIL();
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"GetVersionInfoFile: FileName parameter cannot be empty");
    }
}
