// "Check this PC" in process: the cleanup window's system menu and F5 start it
// only while the window is idle, and the counting routines of the report
// against Wine's real registry (with a registry link) and file system (with
// links to folders). The report's lines end to end: tests/cleanup/PcCheckTest.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/FormMain.h"
#include "app/uDiagnosis.h"
#include "core/QuillCore.Encoding.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/GuiTest.h"
#include "tests/support/LauncherMachine.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UiDriver.h"

namespace {

const wchar_t kBanner[] = L"=== Unsnarler - Checking this PC (nothing is changed) ===";
const wchar_t kComplete[] = L"=== Check complete ===";

class PcCheckWindow : public FrameFixture {
protected:
    PcCheckWindow() : FrameFixture(L"QuillPcCheck") {}
    void SetUp() override
    {
        FrameFixture::SetUp();
        AppData = new TAppData(appName, L"", false);
        form = new TMainForm(Application);
        form->AfterConstruction();
        form->Show();
    }
    void TearDown() override
    {
        PumpUntil([&] { return !form->Running(); }, 30000);
        FrameFixture::TearDown();
    }

    // What a check reads from the window, as the window gives it.
    static RCheckInputs Inputs()
    {
        RCheckInputs inputs;
        inputs.Folders = CleanupFolders();
        inputs.TreeSteps.resize(CleanupTrees().size());
        inputs.FolderSteps.resize(inputs.Folders.size());
        return inputs;
    }

    // The system menu's strings in their order, and their command ids.
    std::vector<std::pair<std::wstring, UINT>> SystemMenu()
    {
        HWND window = static_cast<HWND>(form->Handle());
        HMENU menu = GetSystemMenu(window, FALSE);
        SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
        std::vector<std::pair<std::wstring, UINT>> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[256] = {};
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE;
            info.dwTypeData = text;
            info.cch = 255;
            if (GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) && text[0])
                items.emplace_back(text, (info.fState & MFS_DISABLED) ? 0 : info.wID);
        }
        return items;
    }
    // The id of "Check this PC" in the system menu as it opens; 0 when it is greyed.
    UINT CheckItemId()
    {
        const auto items = SystemMenu();
        const auto item = std::find_if(items.begin(), items.end(), [](auto& i) { return i.first == L"Check this PC\tF5"; });
        EXPECT_NE(item, items.end());
        return item == items.end() ? 0 : item->second;
    }
    void PressF5()
    {
        HWND target = static_cast<HWND>(form->btnKill->Handle());
        PostMessageW(target, WM_KEYDOWN, VK_F5, 1);
        PostMessageW(target, WM_KEYUP, VK_F5, 0xC0000001);
        PumpFor(100);
    }
    std::vector<std::wstring> LogLines() { return ui::SplitLines(form->mmo->Text()); }
    bool WaitForReport()
    {
        return PumpUntil([&] { return !form->Running() && !LogLines().empty() && LogLines().back() == kComplete; },
                         30000);
    }

    TMainForm* form = nullptr;
};

} // namespace

TEST_F(PcCheckWindow, SystemMenuAndF5CheckOnlyWhileTheWindowIsIdle)
{
    // Our items follow the system's own: "Check this PC" with its key beside "Language".
    const auto items = SystemMenu();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(L"Check this PC\tF5", items[items.size() - 2].first);
    EXPECT_EQ(L"Language", items.back().first);

    // Busy (a run): the item is greyed, and neither it nor F5 starts anything.
    form->SetControlsEnabled(false);
    EXPECT_EQ(0u, CheckItemId());
    PressF5();
    form->CheckThisPC();
    EXPECT_TRUE(LogLines().empty());
    form->SetControlsEnabled(true);

    // From the menu: the window is busy while the report comes, idle after it.
    const UINT id = CheckItemId();
    ASSERT_NE(0u, id);
    SendMessageW(static_cast<HWND>(form->Handle()), WM_SYSCOMMAND, id, 0);
    EXPECT_TRUE(form->Running());
    EXPECT_EQ(L"Working...", form->StatBar->SimpleText());
    EXPECT_EQ(0u, CheckItemId());
    ASSERT_TRUE(WaitForReport()) << WideToUtf8(form->mmo->Text());
    EXPECT_EQ(kBanner, LogLines().front());
    EXPECT_EQ(L"Ready.", form->StatBar->SimpleText());
    EXPECT_TRUE(form->btnClean->Enabled());

    // F5: the log starts afresh with one report.
    form->Log(L"an earlier line");
    PressF5();
    EXPECT_TRUE(form->Running());
    ASSERT_TRUE(WaitForReport()) << WideToUtf8(form->mmo->Text());
    const auto lines = LogLines();
    EXPECT_EQ(kBanner, lines.front());
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), kComplete));
}

// A check freed while it runs (its window goes) reports nothing more; one
// that is kept reports every item and its end.
TEST_F(PcCheckWindow, CheckFreedWhileItRunsReportsNothingMore)
{
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "freed" : "kept");
        auto items = std::make_shared<int>(0);
        auto done = std::make_shared<bool>(false);
        auto* check = new TPcCheck(
            Inputs(), [items](const RCheckItem&) { ++*items; }, [done] { *done = true; });
        check->Start();
        if (freed) {
            delete check;
            PumpFor(5000); // the items and the end arrive, and must find no one
            EXPECT_EQ(0, *items);
            EXPECT_FALSE(*done);
        } else {
            EXPECT_TRUE(PumpUntil([&] { return *done; }, 30000));
            delete check;
            EXPECT_EQ(1 + 2 + 8 + 4 + 1, *items); // processes, trees, folders, four more, summary
        }
    }
}

namespace {

const wchar_t kTestKey[] = L"Software\\UnsnarlerPcCheckTest";

void SetString(const std::wstring& key, const wchar_t* name)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, L"x", 4));
}

// The Unix name of a path (Wine shows the Unix root as drive Z:).
std::wstring UnixName(const std::wstring& path)
{
    using TUnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<TUnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!unixName) throw std::runtime_error("not running under Wine");
    char* name = unixName(path.c_str());
    const std::wstring result = name ? Utf8ToWide(name) : L"";
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Starts a program of the Unix side (Wine starts those too) and waits until
// Done holds (a Unix program's end is not reported through its handle).
void RunUnix(const std::wstring& commandLine, const std::function<bool()>& done)
{
    std::wstring command = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 400 && !done(); ++i) Sleep(25);
}

// A symbolic link Name in the folder Parent to the folder Target. Wine keeps no
// links of its own (its CreateSymbolicLinkW makes nothing) but shows a link of
// the Unix side as what Windows has: a folder that is a reparse point.
void MakeFolderLink(const std::wstring& parent, const std::wstring& name, const std::wstring& target)
{
    const std::wstring link = parent + L"\\" + name;
    RunUnix(L"Z:\\usr\\bin\\ln -s \"" + UnixName(target) + L"\" \"" + UnixName(parent) + L"/" + name + L"\"",
            [&] { return GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; });
    const DWORD attributes = GetFileAttributesW(link.c_str());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

// Keys and values are counted; a registry link is counted as a link and not
// entered, also when the tree itself is one.
TEST(PcCheckCounting, RegistryTreeIsCountedWithoutFollowingALink)
{
    const std::wstring root = kTestKey;
    RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
    const std::wstring tree = root + L"\\Tree", elsewhere = root + L"\\Elsewhere";
    SetString(tree, L"top");
    SetString(tree + L"\\A", L"one");
    SetString(tree + L"\\A", L"two");
    SetString(tree + L"\\A\\B", L"three");
    HKEY empty = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (tree + L"\\C").c_str(), 0, nullptr, 0, KEY_WRITE,
                                             nullptr, &empty, nullptr));
    RegCloseKey(empty);
    // What the links point to, which must not be counted.
    SetString(elsewhere + L"\\X", L"v1");
    SetString(elsewhere + L"\\X\\Y", L"v2");
    SetString(elsewhere + L"\\Z", L"v3");
    {
        TRegistryLink inside(HKEY_CURRENT_USER, tree + L"\\A\\Shortcut", elsewhere);
        TRegistryLink whole(HKEY_CURRENT_USER, root + L"\\TreeLink", elsewhere);

    const RTreeCount count = CountRegistryTree(HKEY_CURRENT_USER, tree);
    EXPECT_TRUE(count.Present);
    EXPECT_FALSE(count.IsLink);
    EXPECT_EQ(3u, count.Keys);   // A, A\B, C
    EXPECT_EQ(4u, count.Values); // top, one, two, three
    EXPECT_EQ(1u, count.Links);
    EXPECT_EQ(0u, count.Unreadable);

    const RTreeCount link = CountRegistryTree(HKEY_CURRENT_USER, root + L"\\TreeLink");
    EXPECT_TRUE(link.Present);
    EXPECT_TRUE(link.IsLink);
    EXPECT_EQ(0u, link.Keys);
    EXPECT_FALSE(CountRegistryTree(HKEY_CURRENT_USER, root + L"\\Missing").Present);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
}

// Files and their bytes are counted; a link to a folder is counted and not
// entered; a count past its deadline stops and says so.
TEST(PcCheckCounting, FolderIsCountedWithoutEnteringLinksUntilItsDeadline)
{
    const std::wstring folder = MakeTempFolder(L"pccount");
    const std::wstring tree = folder + L"tree", elsewhere = folder + L"elsewhere";
    auto write = [](const std::wstring& path, size_t bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(std::filesystem::path(path), std::ios::binary) << std::string(bytes, 'x');
    };
    write(tree + L"\\a.txt", 10);
    write(tree + L"\\sub\\b.txt", 20);
    write(tree + L"\\sub\\deeper\\c.bin", 3000);
    write(elsewhere + L"\\big.bin", 100000);
    MakeFolderLink(tree + L"\\sub", L"link", elsewhere);
    MakeFolderLink(folder, L"treelink", tree);

    const auto later = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const RFolderCount count = CountFolder(tree, later);
    EXPECT_TRUE(count.Present);
    EXPECT_FALSE(count.IsLink);
    EXPECT_FALSE(count.Stopped);
    EXPECT_EQ(3u, count.Files);
    EXPECT_EQ(3030u, count.Bytes);
    EXPECT_EQ(1u, count.Links);

    const RFolderCount stopped = CountFolder(tree, std::chrono::steady_clock::now());
    EXPECT_TRUE(stopped.Present);
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_LT(stopped.Files, 3u);

    const RFolderCount link = CountFolder(folder + L"treelink", later);
    EXPECT_TRUE(link.Present);
    EXPECT_TRUE(link.IsLink);
    EXPECT_EQ(0u, link.Files);
    EXPECT_FALSE(CountFolder(folder + L"missing", later).Present);

    RunUnix(L"Z:\\usr\\bin\\rm -rf \"" + UnixName(folder) + L"\"",
            [&] { return GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

TEST(PcCheckCounting, RepositoryVerdictIsReadFromWinmgmtsWords)
{
    EXPECT_EQ(TWmiVerdict::Consistent, WmiVerdict(L"WMI repository is consistent\r\n"));
    EXPECT_EQ(TWmiVerdict::Inconsistent, WmiVerdict(L"WMI repository is inconsistent\r\n"));
    EXPECT_EQ(TWmiVerdict::Inconsistent, WmiVerdict(L"WMI repository is INCONSISTENT"));
    EXPECT_EQ(TWmiVerdict::Unknown, WmiVerdict(L"Access denied"));
    EXPECT_EQ(TWmiVerdict::Unknown, WmiVerdict(L""));
}
