// TSignedLaunch on copies of a small program of ours, signed at test time
// (tests/download/fixture.sh): what starts is the copy that was checked, from a
// folder of its own.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/platform/Platform.h"
#include "tests/download/TestServer.h"
#include "visual/QuillVcl.Common.SignedLaunch.h"

namespace {

const wchar_t kPublisher[] = L"Unsnarler Test Publisher, Inc.";

std::string Bytes(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::wstring> Entries(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder)))
        names.push_back(entry.path().filename().wstring());
    return names;
}

// The launch folders in the temporary folder.
size_t LaunchFolders()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(platform::TempFolder())))
        if (entry.path().filename().wstring().rfind(L"Unsnarler launch ", 0) == 0) ++count;
    return count;
}

class SignedLaunch : public ::testing::Test {
protected:
    // A temporary folder per test, so the launch folders counted are this test's
    // own: other tests start launches in parallel processes.
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        FOldTemp = platform::TempFolder();
        FTemp = FOldTemp + L"SignedLaunchTest " + Utf8ToWide(name) + L"\\";
        std::filesystem::remove_all(std::filesystem::path(FTemp));
        FCacheFolder = FTemp + L"cache\\";
        std::filesystem::create_directories(std::filesystem::path(FCacheFolder));
        FCache = FCacheFolder + L"Battle.net-Setup.exe";
        SetEnvironmentVariableW(L"TMP", FTemp.c_str());
        SetEnvironmentVariableW(L"TEMP", FTemp.c_str());
        ASSERT_EQ(platform::TempFolder(), FTemp);
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"TMP", FOldTemp.c_str());
        SetEnvironmentVariableW(L"TEMP", FOldTemp.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(FTemp), ignored);
    }
    std::wstring Signed(const wchar_t* kind) const { return FixtureFolder(L"QUILL_SIGNED_FILES") + kind + L".exe"; }

    // Starts the launch's copy and waits for the program's report: the path it
    // runs from and its working folder (with a trailing backslash).
    struct RStarted {
        std::wstring Path, Folder;
    };
    RStarted StartAndReport(TSignedLaunch& launch)
    {
        const std::wstring report = FCacheFolder + L"report.txt";
        DeleteFileW(report.c_str());
        SetEnvironmentVariableW(L"QUILL_SAMPLE_REPORT", report.c_str());
        const bool started = launch.Start(false, SW_HIDE);
        SetEnvironmentVariableW(L"QUILL_SAMPLE_REPORT", nullptr);
        EXPECT_TRUE(started);
        if (!started) return {};
        // A machine loaded by parallel builds can take many seconds to start a program under Wine.
        // The report appears whole: the program writes it under another name first.
        for (int i = 0; i < 1800 && !platform::FileExists(report); ++i) Sleep(25);
        const std::string raw = Bytes(report);
        const std::wstring text(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
        const size_t split = text.find(L'\n');
        EXPECT_NE(split, std::wstring::npos) << "the program did not report";
        if (split == std::wstring::npos) return {};
        RStarted seen{text.substr(0, split), text.substr(split + 1)};
        if (seen.Folder.empty() || seen.Folder.back() != L'\\') seen.Folder += L'\\';
        return seen;
    }

    std::wstring FOldTemp, FTemp, FCacheFolder, FCache;
};

} // namespace

TEST_F(SignedLaunch, StartsExactlyTheCheckedCopyFromAFolderOfItsOwn)
{
    ASSERT_TRUE(CopyFileW(Signed(L"signed").c_str(), FCache.c_str(), FALSE));
    std::ofstream(std::filesystem::path(FCacheFolder + L"version.dll")) << "planted";

    TSignedLaunch launch;
    std::wstring reason = L"left over";
    ASSERT_TRUE(launch.Prepare(FCache, kPublisher, reason)) << WideToUtf8(reason);
    EXPECT_EQ(reason, L"");
    EXPECT_EQ(launch.Folder().rfind(platform::TempFolder() + L"Unsnarler launch ", 0), 0u) << WideToUtf8(launch.Folder());
    EXPECT_EQ(launch.FileName(), launch.Folder() + L"Battle.net-Setup.exe");
    EXPECT_EQ(Entries(launch.Folder()), std::vector<std::wstring>{L"Battle.net-Setup.exe"}); // no planted library

    // Right after the check: the cache is swapped, and the checked copy can be
    // neither written, renamed nor deleted.
    ASSERT_TRUE(CopyFileW(Signed(L"other").c_str(), FCache.c_str(), FALSE));
    HANDLE writer = CreateFileW(launch.FileName().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_FALSE(MoveFileW(launch.FileName().c_str(), (launch.FileName() + L".old").c_str()));
    EXPECT_FALSE(DeleteFileW(launch.FileName().c_str()));

    const RStarted started = StartAndReport(launch);
    EXPECT_EQ(started.Path, launch.FileName());
    EXPECT_EQ(started.Folder, launch.Folder());
    EXPECT_EQ(Bytes(launch.FileName()), Bytes(Signed(L"signed"))); // what started is what was checked
}

// The copy is started by its held path as it stands, never through the shell,
// which would look the file type up in classes that the user's own registry
// can override, and would expand an environment value named in the path. (Wine
// 8 does not merge the user's classes into HKEY_CLASSES_ROOT: there the value
// in the path is what shows the shell at work.)
TEST_F(SignedLaunch, StartsTheHeldPathAsItStandsNeverThroughTheShell)
{
    ASSERT_TRUE(CopyFileW(Signed(L"signed").c_str(), FCache.c_str(), FALSE));
    const std::wstring parent = FTemp + L"%QUILL_ELSEWHERE%\\";
    std::filesystem::create_directories(std::filesystem::path(parent));
    TSignedLaunch launch(parent);
    std::wstring reason;
    ASSERT_TRUE(launch.Prepare(FCache, kPublisher, reason)) << WideToUtf8(reason);

    // Another program where the expanded path leads, and as the user's "open" command for programs.
    SetEnvironmentVariableW(L"QUILL_ELSEWHERE", L"elsewhere");
    const std::wstring elsewhere = FTemp + L"elsewhere\\" + launch.Folder().substr(parent.size());
    std::filesystem::create_directories(std::filesystem::path(elsewhere));
    ASSERT_TRUE(CopyFileW(Signed(L"other").c_str(), (elsewhere + L"Battle.net-Setup.exe").c_str(), FALSE));
    const wchar_t* const classKey = L"Software\\Classes\\exefile\\shell\\open\\command";
    const std::wstring command = L"\"" + elsewhere + L"Battle.net-Setup.exe\" \"%1\"";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, classKey, nullptr, REG_SZ, command.c_str(),
                              static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);

    const RStarted started = StartAndReport(launch);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\exefile");
    SetEnvironmentVariableW(L"QUILL_ELSEWHERE", nullptr);
    EXPECT_EQ(started.Path, launch.FileName());
    EXPECT_EQ(started.Folder, launch.Folder());
}

// The access list the launch folder is created with, as the system reads it.
// (Wine 8 neither enforces nor keeps access lists of folders: read back from a
// folder, it gives its defaults; so the descriptor is checked as handed over.)
TEST(SignedLaunchFolder, WithAdministratorRightsOnlyAdministratorsAndSystemMayWrite)
{
    EXPECT_EQ(TSignedLaunch::FolderAccessList(false), L"");
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(TSignedLaunch::FolderAccessList(true).c_str(),
                                                                     SDDL_REVISION_1, &descriptor, nullptr));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "nothing may be inherited from the temporary folder";
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(descriptor, &owner, &defaulted));
    BOOL present = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
    ASSERT_TRUE(present && dacl);
    auto text = [](PSID sid) {
        wchar_t* raw = nullptr;
        ConvertSidToStringSidW(sid, &raw);
        std::wstring out = raw ? raw : L"";
        LocalFree(raw);
        return out;
    };
    EXPECT_EQ(text(owner), L"S-1-5-32-544"); // Administrators
    const DWORD writeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                              FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;
    std::vector<std::pair<std::wstring, bool>> aces; // who, and whether they may write
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        ASSERT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
                  OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE); // the copy in the folder gets the same list
        aces.emplace_back(text(&ace->SidStart), (ace->Mask & writeRights) != 0);
        if (text(&ace->SidStart) == L"S-1-5-11") {
            EXPECT_EQ(ace->Mask, static_cast<DWORD>(FILE_GENERIC_READ | FILE_GENERIC_EXECUTE));
        }
    }
    LocalFree(descriptor);
    const std::vector<std::pair<std::wstring, bool>> expected = {
        {L"S-1-5-18", true}, {L"S-1-5-32-544", true}, {L"S-1-5-11", false}}; // SYSTEM, Administrators, users
    EXPECT_EQ(aces, expected);
}

TEST_F(SignedLaunch, AnUntrustedFileIsRefusedAndLeavesNothingBehind)
{
    for (const wchar_t* kind : {L"unsigned", L"tampered", L"other"}) {
        SCOPED_TRACE(WideToUtf8(kind));
        ASSERT_TRUE(CopyFileW(Signed(kind).c_str(), FCache.c_str(), FALSE));
        const size_t before = LaunchFolders();
        TSignedLaunch launch;
        std::wstring reason;
        EXPECT_FALSE(launch.Prepare(FCache, kPublisher, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(LaunchFolders(), before);
    }
    TSignedLaunch launch;
    std::wstring reason;
    EXPECT_THROW(launch.Prepare(FCacheFolder + L"missing.exe", kPublisher, reason), EQuillError);
}
