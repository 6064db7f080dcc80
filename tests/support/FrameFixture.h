#pragma once
// Tests of programs on the frame, in-process: each test gets an application
// name of its own (data folder, INI file, first-run registry entries), and
// everything the application object left is removed afterwards so the next
// test can construct it again.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/platform/Platform.h"
#include "visual/QuillVcl.Visual.AppData.h"

class FrameFixture : public ::testing::Test {
protected:
    std::wstring tag, appName;

    explicit FrameFixture(const std::wstring& NamePrefix)
    {
        std::random_device random;
        tag = std::to_wstring(random());
        appName = NamePrefix + tag;
    }
    void SetUp() override { TAppDataCore::ForgetProcessStateForTests(); }
    void TearDown() override
    {
        FinalizeApplication();
        TAppDataCore::ForgetProcessStateForTests();
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(DataFolder()), ignored);
        RegDeleteTreeW(HKEY_CURRENT_USER, UninstallKey().c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, FolderKey().c_str());
    }
    std::wstring DataFolder() const
    {
        return platform::KnownFolderPath(platform::KnownFolder::RoamingAppData) + appName + L"\\";
    }
    std::wstring IniPath() const { return DataFolder() + appName + L".ini"; }
    // The first run's registry entries.
    std::wstring UninstallKey() const { return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + appName; }
    std::wstring FolderKey() const { return VendorKeyPrefix + appName; }
};
