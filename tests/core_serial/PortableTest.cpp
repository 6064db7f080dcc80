// Marker files beside the test program change what every application object
// in that folder sees, so these tests run alone.
#include <gtest/gtest.h>

#include "core/QuillCore.AppData.h"
#include "tests/support/AppFixture.h"

using namespace testsupport;

namespace {

// A marker beside the executable for the length of a scope.
class Marker {
public:
    explicit Marker(std::wstring path) : FPath(std::move(path)) { WriteBytes(FPath, ""); }
    ~Marker() { std::filesystem::remove(FsPath(FPath)); }

private:
    std::wstring FPath;
};

} // namespace

using PortableModeTest = AppFixture;

TEST_F(PortableModeTest, TheIniFileLiesBesideTheExecutable)
{
    const std::wstring folder = TAppDataCore::AppFolder();
    const Marker marker(folder + L"portable.marker");
    const std::wstring ini = folder + appName + L".ini";
    {
        auto app = Construct();
        EXPECT_TRUE(Portable);
        EXPECT_EQ(TAppDataCore::AppDataFolder(true), folder);
        EXPECT_EQ(TAppDataCore::IniFile(), ini);
        EXPECT_TRUE(app->RunningFirstTime());
        // The shared folder is not portable.
        EXPECT_EQ(TAppDataCore::AppDataFolderAllUsers(false),
                  platform::KnownFolderPath(platform::KnownFolder::CommonAppData) + appName + L"\\");
    }
    EXPECT_TRUE(platform::FileExists(ini));
    EXPECT_FALSE(platform::DirectoryExists(platform::KnownFolderPath(platform::KnownFolder::RoamingAppData) + appName));
    std::filesystem::remove(FsPath(ini));
}

TEST_F(PortableModeTest, RunningHomeLooksForEitherMarker)
{
    auto app = Construct();
    EXPECT_FALSE(TAppDataCore::RunningHome());
    {
        const Marker marker(TAppDataCore::AppFolder() + L"RunningHome");
        EXPECT_TRUE(TAppDataCore::RunningHome());
    }
    EXPECT_FALSE(TAppDataCore::RunningHome());
    {
        const Marker marker(TAppDataCore::AppFolder() + TAppDataCore::ExeShortName() + L".dev");
        EXPECT_TRUE(TAppDataCore::RunningHome());
    }
}
