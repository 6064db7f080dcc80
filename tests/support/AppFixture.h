#pragma once
// Construction of the application object in tests: a unique application name
// per test, the data folders inside a temporary folder where the OS lets us
// (POSIX: XDG_CONFIG_HOME), and the process-wide state forgotten afterwards so
// the next test can construct again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "core/QuillCore.AppData.h"
#include "tests/support/TempFolder.h"

class AppFixture : public ::testing::Test {
protected:
    testsupport::TempFolder temp;
    std::wstring appName;

    void SetUp() override
    {
#ifndef _WIN32
        setenv("XDG_CONFIG_HOME", WideToUtf8(platform::NativePath(temp.Path())).c_str(), 1);
        setenv("QUILL_COMMON_APPDATA", WideToUtf8(platform::NativePath(temp / L"common")).c_str(), 1);
#endif
        std::random_device random;
        appName = L"QuillTest" + std::to_wstring(random());
        TAppDataCore::ForgetProcessStateForTests();
    }
    void TearDown() override
    {
        TAppDataCore::ForgetProcessStateForTests();
        std::error_code ignored;
        for (auto folder : {platform::KnownFolder::RoamingAppData, platform::KnownFolder::CommonAppData})
            std::filesystem::remove_all(testsupport::FsPath(platform::KnownFolderPath(folder) + appName), ignored);
    }
    std::unique_ptr<TAppDataCore> Construct()
    {
        return std::make_unique<TAppDataCore>(appName, L"", false);
    }
    // The lines of a file without their line ends.
    static std::vector<std::string> FileLines(const std::wstring& path)
    {
        std::vector<std::string> lines;
        std::string text = testsupport::ReadBytes(path), line;
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            }
            else if (c != '\r') line += c;
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    }
};
