// DetectSC2Path against the real registry and folders of the test prefix: the
// game's registered icon value and the two standard installation folders.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/FormMain.h"
#include "core/QuillCore.IO.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UiDriver.h"

namespace {

const wchar_t* const kKey = L"SOFTWARE\\WOW6432Node\\Blizzard Entertainment\\StarCraft II\\Capabilities";
const std::wstring kProgramFilesX86 = L"C:\\Program Files (x86)\\StarCraft II\\";
const std::wstring kProgramFiles = L"C:\\Program Files\\StarCraft II\\";

void SetIconValue(const std::wstring* value)
{
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kKey, L"ApplicationIcon");
    if (!value) return;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    RegSetValueExW(key, L"ApplicationIcon", 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                   static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// A standard folder made by the test and removed again afterwards; one that was
// there before the test is left alone (and the cases that need it absent skip).
class StandardFolder {
public:
    explicit StandardFolder(std::wstring path) : FPath(std::move(path)) { FExisted = FolderExists(FPath); }
    ~StandardFolder() { Set(false); }
    void Set(bool present)
    {
        if (FExisted) return;
        if (present) CreateDirectoryW(FPath.c_str(), nullptr);
        else RemoveDirectoryW(FPath.c_str());
    }
    bool PresetByMachine() const { return FExisted; }

private:
    std::wstring FPath;
    bool FExisted = false;
};

struct Case {
    const char* name;
    // The registry value; "{game}" stands for the game folder made by the test
    // (without its trailing backslash), "{gone}" for a folder that does not exist.
    const wchar_t* icon;  // nullptr: no value at all
    bool x86Folder;       // C:\Program Files (x86)\StarCraft II exists
    bool programFolder;   // C:\Program Files\StarCraft II exists
    const wchar_t* expected; // "{game}\" etc., same placeholders
};

std::wstring Expand(std::wstring text, const std::wstring& game, const std::wstring& gone)
{
    for (auto [token, value] : {std::pair<std::wstring, std::wstring>{L"{game}", game}, {L"{gone}", gone}})
        for (size_t at; (at = text.find(token)) != std::wstring::npos;) text.replace(at, token.size(), value);
    return text;
}

} // namespace

TEST(DetectSC2Path, FindsTheGameFolderFromTheRegistryOrTheStandardFolders)
{
    const std::wstring root = MakeTempFolder(L"sc2");
    const std::wstring game = root + L"Games\\StarCraft II";
    const std::wstring gone = root + L"Removed\\StarCraft II";
    CreateDirectoryW((root + L"Games").c_str(), nullptr);
    CreateDirectoryW(game.c_str(), nullptr);
    CreateDirectoryW((game + L"\\Support").c_str(), nullptr);
    CreateDirectoryW((game + L"\\Support64").c_str(), nullptr);

    StandardFolder x86(kProgramFilesX86), programFiles(kProgramFiles);
    if (x86.PresetByMachine() || programFiles.PresetByMachine())
        GTEST_SKIP() << "a standard StarCraft II folder exists on this machine";

    const Case cases[] = {
        {"quoted path into Support with icon index", L"\"{game}\\Support\\SC2Switcher.exe\",0", false, false, L"{game}\\"},
        {"unquoted path into Support with icon index", L"{game}\\Support\\SC2Switcher.exe,0", false, false, L"{game}\\"},
        {"Support in other letter case", L"\"{game}\\SUPPORT\\SC2Switcher.exe\",1", false, false, L"{game}\\"},
        {"folder other than Support is kept", L"\"{game}\\Support64\\SC2Switcher_x64.exe\",0", false, false,
         L"{game}\\Support64\\"},
        {"quoted path without index", L"\"{game}\\StarCraft II.exe\"", false, false, L"{game}\\"},
        {"registry wins over the standard folders", L"\"{game}\\Support\\SC2Switcher.exe\",0", true, true, L"{game}\\"},
        {"vanished folder, game in Program Files", L"\"{gone}\\Support\\SC2Switcher.exe\",0", false, true, kProgramFiles.c_str()},
        {"vanished folder, x86 folder preferred", L"\"{gone}\\Support\\SC2Switcher.exe\",0", true, true, kProgramFilesX86.c_str()},
        {"no value, game in Program Files (x86)", nullptr, true, false, kProgramFilesX86.c_str()},
        {"empty value, game in Program Files", L"", false, true, kProgramFiles.c_str()},
        {"value without any folder", L"SC2Switcher.exe", false, false, L""},
        {"nothing to find", nullptr, false, false, L""},
        {"vanished folder and no standard folder", L"{gone}\\Support\\SC2Switcher.exe", false, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring icon;
        if (c.icon) icon = Expand(c.icon, game, gone);
        SetIconValue(c.icon ? &icon : nullptr);
        x86.Set(c.x86Folder);
        programFiles.Set(c.programFolder);
        EXPECT_EQ(Expand(c.expected, game, gone), DetectSC2Path());
    }
    SetIconValue(nullptr);
    RemoveTree(root);
}

// A value of another type than text (any installer can write one) is passed
// over: the standard folders are tried, and nothing is raised.
TEST(DetectSC2Path, IconValueOfAnotherTypeIsPassedOverForTheStandardFolders)
{
    StandardFolder x86(kProgramFilesX86), programFiles(kProgramFiles);
    if (x86.PresetByMachine() || programFiles.PresetByMachine())
        GTEST_SKIP() << "a standard StarCraft II folder exists on this machine";
    const DWORD number = 4711;
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetKeyValueW(HKEY_LOCAL_MACHINE, kKey, L"ApplicationIcon", REG_DWORD, &number, sizeof(number)));
    programFiles.Set(true);
    EXPECT_EQ(kProgramFiles, DetectSC2Path());
    programFiles.Set(false);
    EXPECT_EQ(L"", DetectSC2Path());
    SetIconValue(nullptr);
}
