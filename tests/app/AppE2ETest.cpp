// End-to-end: starts the real Unsnarler.exe and drives its window from outside
// through window messages, as a user would.
//
// Each test runs its own copy of the program in a fresh folder with
// "portable.marker" beside it, so the INI file lives in that folder and every
// test starts from a first run (one test covers the non-portable data folder).
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <map>
#include <random>

#include "core/QuillCore.Encoding.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UnsnarlerApp.h"

using namespace std::chrono_literals;

namespace {

// The steps in their order on screen: caption and whether ticked at design.
const std::vector<std::pair<std::wstring, int>> kSteps = {
    {L"Kill Blizzard processes (Battle.net.exe, Agent.exe, BlizzardError.exe)", 1},
    {L"Delete registry: HKCU\\Software\\Blizzard Entertainment", 1},
    {L"Delete registry: HKLM\\SOFTWARE\\WOW6432Node\\Blizzard Entertainment", 1},
    {L"Delete C:\\ProgramData\\Battle.net", 1},
    {L"Delete C:\\ProgramData\\Battle.net_components", 1},
    {L"Delete C:\\ProgramData\\Blizzard Entertainment", 1},
    {L"Delete C:\\Users\\All Users\\Battle.net", 1},
    {L"Delete %LOCALAPPDATA%\\Blizzard Entertainment", 1},
    {L"Delete %APPDATA%\\Battle.net", 1},
    {L"Delete Documents\\StarCraft II (contains replays and saves!)", 0},
    {L"Delete C:\\Program Files (x86)\\Battle.net", 1},
    {L"Reset WMI Repository (use only if installer is corrupted)", 0},
    {L"Download Battle.net installer", 1},
    {L"Run downloaded installer", 1},
};

const std::vector<std::wstring> kStepNames = {
    L"chkKillProc", L"chkRegHKCU",   L"chkRegHKLM",   L"chkBattleNet", L"chkBNetComp",
    L"chkBlizzard", L"chkAllUsers",  L"chkLocalApp",  L"chkRoamingApp", L"chkDocuments",
    L"chkProgFiles", L"chkResetWMI", L"chkDownload",  L"chkRunInstaller"};

const std::vector<std::wstring> kHelp = {
    L"",
    L"=== How to make Battle.net find your existing games ===",
    L"",
    L"After a clean reinstall, Battle.net forgets where your games are.",
    L"It does NOT use the Windows registry \u2014 it stores game locations in its",
    L"own product.db file (which was deleted during cleanup).",
    L"",
    L"To re-link your games:",
    L"  1. Open Battle.net",
    L"  2. Click the Blizzard logo (top-left corner)",
    L"  3. Go to Settings > Downloads",
    L"  4. Click \"Scan for Games\"",
    L"  5. Battle.net will find your installed games automatically",
    L"",
    L"If Scan for Games does not find a game:",
    L"  - In Settings > Downloads > Game Settings, manually set the install folder",
    L"  - Or navigate to the game folder in Explorer and run the .exe directly",
    L"    (Battle.net will detect it when the game tries to connect)",
    L"",
};

const std::vector<std::wstring> kBlizzardProcesses = {L"Battle.net.exe", L"Agent.exe", L"BlizzardError.exe",
                                                      L"Battle.net-Setup.exe", L"Blizzard Update Agent.exe"};

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
    CoTaskMemFree(path);
    return result;
}

class UnsnarlerE2E : public ::testing::Test {
protected:
    void SetUp() override { FFolder = MakeTempFolder(L"unsnarler-e2e"); }
    void TearDown() override { RemoveTree(FFolder); }
    std::wstring FFolder;
};

std::vector<std::wstring> Repeat(const std::vector<std::wstring>& lines, int times)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

} // namespace

TEST_F(UnsnarlerE2E, FirstStartShowsEveryStepAndControlAsDesigned)
{
    UnsnarlerApp app(FFolder, true);
    ui::Hwnd window = app.Window();
    ASSERT_NE(nullptr, window) << "no window captioned \"Unsnarler  v1.0.0\"";
    const ui::Rect client = ui::ClientSize(window);
    EXPECT_EQ(838, client.Width());
    EXPECT_EQ(668, client.Height());

    auto boxes = app.CheckBoxes();
    ASSERT_EQ(kSteps.size(), boxes.size());
    for (size_t i = 0; i < kSteps.size(); ++i) {
        EXPECT_EQ(kSteps[i].first, boxes[i].text) << "step " << i;
        EXPECT_EQ(kSteps[i].second, boxes[i].check) << "step " << i;
        EXPECT_TRUE(boxes[i].enabled && boxes[i].visible) << "step " << i;
    }

    const ui::Control group = app.Find(L" Cleanup Steps ", L"Button");
    ASSERT_NE(nullptr, group.hwnd);
    EXPECT_EQ(475, group.bounds.Width());
    for (auto& box : boxes) EXPECT_TRUE(group.bounds.Contains(box.bounds)) << std::string(box.text.begin(), box.text.end());

    // "Kill now" in the group box's top-right corner, "Check All" at the right of the last row.
    const ui::Control kill = app.Find(L"Kill now", L"Button");
    const ui::Control checkAll = app.Find(L"Check All", L"Button");
    ASSERT_NE(nullptr, kill.hwnd);
    ASSERT_NE(nullptr, checkAll.hwnd);
    EXPECT_TRUE(group.bounds.Contains(kill.bounds));
    EXPECT_LT(kill.bounds.top, boxes[1].bounds.top);
    EXPECT_GT(kill.bounds.left, group.bounds.left + group.bounds.Width() / 2);
    EXPECT_GT(checkAll.bounds.left, boxes.back().bounds.left + 150);
    EXPECT_LT(checkAll.bounds.top, boxes.back().bounds.bottom);
    EXPECT_GT(checkAll.bounds.bottom, boxes[boxes.size() - 2].bounds.top);

    // The game folder row and the big button under it, inside the group box.
    const ui::Control label = app.Find(L"SC2 path:");
    const ui::Control info = app.Find(L"Info", L"Button");
    const ui::Control edit = app.PathEdit();
    const ui::Control clean = app.Find(L"CLEAN && REINSTALL", L"Button");
    ASSERT_NE(nullptr, label.hwnd);
    ASSERT_NE(nullptr, info.hwnd);
    ASSERT_NE(nullptr, edit.hwnd);
    ASSERT_NE(nullptr, clean.hwnd);
    EXPECT_LT(label.bounds.right, edit.bounds.left + 1);
    EXPECT_LT(edit.bounds.right, info.bounds.left + 1);
    EXPECT_GT(edit.bounds.top, boxes.back().bounds.top);
    EXPECT_EQ(42, clean.bounds.Height());
    EXPECT_GE(clean.bounds.top, edit.bounds.bottom);
    EXPECT_TRUE(group.bounds.Contains(clean.bounds));

    // Memo across the full width, 115 high, read-only and empty; progress bar hidden.
    const ui::Control memo = app.Memo();
    ASSERT_NE(nullptr, memo.hwnd);
    EXPECT_EQ(115, memo.bounds.Height());
    EXPECT_GE(memo.bounds.top, group.bounds.bottom);
    EXPECT_TRUE(GetWindowLongW(memo.hwnd, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongW(memo.hwnd, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(L"", memo.text);
    auto progress = ui::ChildrenOfClass(window, L"msctls_progress32");
    ASSERT_EQ(1u, progress.size());
    EXPECT_FALSE(progress.front().visible);

    EXPECT_EQ(L"Ready", app.Status());

    // "Check All" ticks all fourteen, the two unticked by default included, and logs nothing.
    ASSERT_TRUE(app.Click(L"Check All"));
    for (auto& box : app.CheckBoxes()) EXPECT_EQ(1, box.check) << std::string(box.text.begin(), box.text.end());
    EXPECT_EQ(L"", ui::Text(app.Memo().hwnd));
}

TEST_F(UnsnarlerE2E, KillNowReportsEachProcessAndEndsARunningOne)
{
    for (auto& name : kBlizzardProcesses)
        ASSERT_FALSE(ui::ProcessWithNameRuns(name)) << "a process named like a Blizzard one runs already";

    UnsnarlerApp app(FFolder, true);
    ASSERT_NE(nullptr, app.Window());
    ASSERT_TRUE(app.Click(L"Kill now"));
    std::vector<std::wstring> expected = {L"Killing Blizzard processes..."};
    for (auto& name : kBlizzardProcesses) expected.push_back(L"  Not running: " + name);
    EXPECT_EQ(expected, app.LogLines());

    // A stand-in process under the name "Agent.exe".
    const std::wstring agent = FFolder + L"Agent.exe";
    ASSERT_TRUE(CopyFileTo(UnsnarlerApp::IdleProgram(), agent));
    ui::Process agentProcess = ui::Process::Start(agent);
    ASSERT_TRUE(ui::WaitUntil([] { return ui::ProcessWithNameRuns(L"Agent.exe"); }, 10s));

    ASSERT_TRUE(app.Click(L"Kill now"));
    for (auto& name : kBlizzardProcesses)
        expected.push_back(name == L"Agent.exe" ? L"  Killed: Agent.exe" : L"  Not running: " + name);
    expected.insert(expected.begin() + 6, L"Killing Blizzard processes...");
    EXPECT_EQ(expected, app.LogLines());
    EXPECT_TRUE(agentProcess.WaitForExit(10s));
    EXPECT_FALSE(ui::ProcessWithNameRuns(L"Agent.exe"));
    EXPECT_EQ(L"Ready", app.Status()); // the busy state is untouched
}

TEST_F(UnsnarlerE2E, InfoTwiceAppendsTheHelpTwice)
{
    UnsnarlerApp app(FFolder, true);
    ASSERT_NE(nullptr, app.Window());
    ASSERT_TRUE(app.Click(L"Info"));
    EXPECT_EQ(kHelp, app.LogLines());
    ASSERT_TRUE(app.Click(L"Info"));
    EXPECT_EQ(Repeat(kHelp, 2), app.LogLines());
}

TEST_F(UnsnarlerE2E, ClosingSavesTheWindowAndTheNextStartRestoresIt)
{
    // No game folder to detect, so the typed one must survive.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Blizzard Entertainment\\StarCraft II\\Capabilities",
                       L"ApplicationIcon");
    for (auto folder : {L"C:\\Program Files (x86)\\StarCraft II", L"C:\\Program Files\\StarCraft II"})
        if (GetFileAttributesW(folder) != INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "a game folder exists here";
    const std::wstring typed = L"D:\\Games\\StarCraft II\\";
    {
        UnsnarlerApp app(FFolder, true);
        ASSERT_NE(nullptr, app.Window());
        auto boxes = app.CheckBoxes();
        ASSERT_EQ(14u, boxes.size());
        ASSERT_TRUE(ui::Click(boxes[0].hwnd));  // untick "Kill Blizzard processes"
        ASSERT_TRUE(ui::Click(boxes[9].hwnd));  // tick the documents step
        ASSERT_TRUE(ui::Click(boxes[12].hwnd)); // untick the download
        ASSERT_TRUE(ui::Type(app.PathEdit().hwnd, typed));
        ASSERT_TRUE(app.CloseAndWait());
    }
    const std::wstring ini = FFolder + L"Unsnarler.ini";
    const auto section = IniSection(ini, L"MainForm");
    std::vector<std::wstring> keys;
    std::map<std::wstring, std::wstring> values;
    for (auto& [k, v] : section) {
        keys.push_back(k);
        values[k] = v;
    }
    std::vector<std::wstring> expectedKeys = {L"WindowState", L"Top", L"Left", L"Width", L"Height", L"DPI",
                                              L"MainFormFont", L"MainFormFontName", L"MainFormFontCharSet",
                                              L"MainFormFontColor", L"MainFormFontSize", L"MainFormFontStyle",
                                              L"LastUsedFolder"};
    expectedKeys.insert(expectedKeys.end(), kStepNames.begin(), kStepNames.end());
    // The system menu's items keep their ticks, as every menu item does.
    expectedKeys.insert(expectedKeys.end(), {L"edtSC2Path", L"mnuCheckPC", L"mnuLanguage", L"mnuLangTemplate"});
    EXPECT_EQ(expectedKeys, keys);
    EXPECT_EQ(L"0", values[L"WindowState"]);
    EXPECT_EQ(L"", values[L"MainFormFont"]);
    EXPECT_EQ(L"-16777208", values[L"MainFormFontColor"]);
    EXPECT_EQ(KnownFolder(FOLDERID_Documents) + L"\\", values[L"LastUsedFolder"]);
    const std::vector<std::wstring> ticks = {L"0", L"1", L"1", L"1", L"1", L"1", L"1",
                                             L"1", L"1", L"1", L"1", L"0", L"0", L"1"};
    for (size_t i = 0; i < kStepNames.size(); ++i) EXPECT_EQ(ticks[i], values[kStepNames[i]]) << i;
    EXPECT_EQ(typed, values[L"edtSC2Path"]);

    const decltype(section) firstRun = {{L"AutoStartUp", L"0"}, {L"StartMinim", L"0"}, {L"Minimize2Tray", L"1"},
                                        {L"Opacity", L"250"},   {L"ShowOnError", L"0"}, {L"HintType", L"1"},
                                        {L"HideHint", L"4000"}, {L"LastFile", L""}};
    EXPECT_EQ(firstRun, IniSection(ini, L"AppData Settings"));

    // The next start shows the user's ticks and folder.
    UnsnarlerApp again(FFolder, true);
    ASSERT_NE(nullptr, again.Window());
    auto boxes = again.CheckBoxes();
    ASSERT_EQ(14u, boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(ticks[i] == L"1" ? 1 : 0, boxes[i].check) << i;
    EXPECT_EQ(typed, ui::Text(again.PathEdit().hwnd));
    EXPECT_EQ(L"Ready", again.Status());
    ASSERT_TRUE(again.CloseAndWait());
}

// Killed at random moments while it closes (writing "AppData Settings" and the
// window's state, key by key): the settings file stays whole, every value as
// it was, and the next start reads it.
TEST_F(UnsnarlerE2E, KilledWhileClosingLeavesSettingsTheNextStartReads)
{
    {
        UnsnarlerApp app(FFolder, true);
        ASSERT_NE(nullptr, app.Window());
        ASSERT_TRUE(app.CloseAndWait());
    }
    const std::wstring ini = FFolder + L"Unsnarler.ini";
    const auto settings = IniSection(ini, L"AppData Settings");
    const auto form = IniSection(ini, L"MainForm");
    ASSERT_FALSE(settings.empty());
    ASSERT_FALSE(form.empty());
    std::mt19937 random(2024);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        UnsnarlerApp app(FFolder, true);
        ASSERT_NE(nullptr, app.Window());
        ui::Close(app.Window());
        Sleep(std::uniform_int_distribution<DWORD>(0, 250)(random));
        app.Process().Kill();
        EXPECT_EQ(settings, IniSection(ini, L"AppData Settings"));
        EXPECT_EQ(form, IniSection(ini, L"MainForm"));
    }
    UnsnarlerApp again(FFolder, true);
    ASSERT_NE(nullptr, again.Window());
    EXPECT_EQ(L"Ready", again.Status());
    ASSERT_TRUE(again.CloseAndWait());
}

TEST_F(UnsnarlerE2E, DetectedGameFolderReplacesTheRestoredText)
{
    const std::wstring game = FFolder + L"StarCraft II";
    CreateDirectoryW(game.c_str(), nullptr);
    CreateDirectoryW((game + L"\\Support").c_str(), nullptr);
    const wchar_t* key = L"SOFTWARE\\WOW6432Node\\Blizzard Entertainment\\StarCraft II\\Capabilities";
    const std::wstring icon = L"\"" + game + L"\\Support\\SC2Switcher.exe\",0";
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, L"ApplicationIcon", REG_SZ, icon.c_str(),
                                             static_cast<DWORD>((icon.size() + 1) * sizeof(wchar_t))));
    WritePrivateProfileStringW(L"MainForm", L"edtSC2Path", L"E:\\Old\\", (FFolder + L"Unsnarler.ini").c_str());
    UnsnarlerApp app(FFolder, true);
    ASSERT_NE(nullptr, app.Window());
    EXPECT_TRUE(ui::WaitUntil([&] { return ui::Text(app.PathEdit().hwnd) == game + L"\\"; }, 10s))
        << "edit box: " << std::string(ui::Text(app.PathEdit().hwnd).size(), '?');
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, key, L"ApplicationIcon");
}

TEST_F(UnsnarlerE2E, WithoutPortableMarkerTheDataFolderIsInRoamingAppData)
{
    const std::wstring dataFolder = KnownFolder(FOLDERID_RoamingAppData) + L"\\Unsnarler\\";
    RemoveTree(dataFolder);
    {
        UnsnarlerApp app(FFolder, false);
        ASSERT_NE(nullptr, app.Window());
        ASSERT_TRUE(app.CloseAndWait());
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((FFolder + L"Unsnarler.ini").c_str()));
    EXPECT_FALSE(IniSection(dataFolder + L"Unsnarler.ini", L"MainForm").empty());
    RemoveTree(dataFolder);
}

TEST_F(UnsnarlerE2E, DeclinedElevationWarnsAndTheWindowStaysUsable)
{
    UnsnarlerApp app(FFolder, true, {{L"UNSNARLER_TEST_ELEVATION", L"declined"}});
    ASSERT_NE(nullptr, app.Window());
    ui::Hwnd box = ui::WaitForTopWindow({L"Warning", L"#32770", app.Process().Id()}, 30s);
    ASSERT_NE(nullptr, box) << "no warning box";
    EXPECT_EQ(L"This application needs administrator rights to delete registry keys and system folders.\r\n"
              L"Some operations may fail without elevation.",
              ui::MessageBoxText(box));
    ASSERT_TRUE(ui::AnswerMessageBox(box, L"OK"));
    ASSERT_TRUE(ui::WaitUntil([&] { return !ui::WindowExists(box); }, 10s));

    // Still there, and it works.
    EXPECT_TRUE(app.Process().Running());
    ASSERT_TRUE(app.Click(L"Check All"));
    for (auto& b : app.CheckBoxes()) EXPECT_EQ(1, b.check);
    ASSERT_TRUE(app.Click(L"Info"));
    EXPECT_EQ(kHelp, app.LogLines());
    ASSERT_TRUE(app.CloseAndWait());
}

// A game icon value of another type than text (any installer can write one)
// stops nothing: no error box, and the steps after the game folder detection
// run, the elevation step (its warning, with the elevation declined) and the
// window's translation into the language chosen last.
TEST_F(UnsnarlerE2E, GameIconValueOfAnotherTypeStopsNothingAtStartUp)
{
    const wchar_t* key = L"SOFTWARE\\WOW6432Node\\Blizzard Entertainment\\StarCraft II\\Capabilities";
    const DWORD number = 4711;
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, L"ApplicationIcon", REG_DWORD, &number, sizeof(number)));
    CreateDirectoryW((FFolder + L"Lang").c_str(), nullptr);
    ASSERT_TRUE(CopyFileTo(UnixToWindowsPath(Utf8ToWide(UNSNARLER_LANG_SOURCE "Deutsch.ini")),
                           FFolder + L"Lang\\Deutsch.ini"));
    WritePrivateProfileStringW(L"Translator", L"Last_Language", L"Deutsch.ini", (FFolder + L"Unsnarler.ini").c_str());
    UnsnarlerApp app(FFolder, true, {{L"UNSNARLER_TEST_ELEVATION", L"declined"}});
    ASSERT_NE(nullptr, app.Window());

    // The first box the program shows is the elevation step's warning.
    ui::Hwnd box = ui::WaitForTopWindow({L"", L"#32770", app.Process().Id()}, 30s);
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, key, L"ApplicationIcon");
    ASSERT_NE(nullptr, box) << "no box at all";
    EXPECT_EQ(L"Warning", ui::Text(box)) << WideToUtf8(ui::MessageBoxText(box));
    ASSERT_TRUE(ui::AnswerMessageBox(box, L"OK"));
    EXPECT_TRUE(ui::WaitUntil([&] { return app.Find(L"Alle wählen", L"Button").hwnd != nullptr; }, 10s));
    EXPECT_TRUE(app.Process().Running());
    ASSERT_TRUE(app.CloseAndWait());
}

TEST_F(UnsnarlerE2E, AsAdministratorNoWarningAppears)
{
    UnsnarlerApp app(FFolder, true);
    ASSERT_NE(nullptr, app.Window());
    // Give the post-initialization its time, then look for a box.
    EXPECT_EQ(nullptr, ui::WaitForTopWindow({L"Warning", L"", app.Process().Id()}, 3s));
    EXPECT_TRUE(app.Process().Running());
}

// A DLL named after a system library that the program loads itself, dropped
// beside it (as anyone can in Downloads), is never loaded, even with Wine told
// to prefer such a DLL to its own (its per-program overrides in the registry):
// the program takes its libraries from the system folder only. The stand-in
// leaves "<name>.loaded" when it is loaded. (version.dll and msimg32.dll, which
// the program no longer imports at start-up, cannot be planted here: Wine's own
// user32 and uxtheme load them by the ordinary search, whatever the program does.)
TEST_F(UnsnarlerE2E, ADllBesideTheProgramIsNotLoaded)
{
    const wchar_t overrides[] = L"Software\\Wine\\AppDefaults\\Unsnarler.exe\\DllOverrides";
    const wchar_t native[] = L"native,builtin";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, overrides, L"gdiplus", REG_SZ, native, sizeof(native)), ERROR_SUCCESS);
    ASSERT_TRUE(CopyFileTo(TestProgramFolder() + L"planted.dll", FFolder + L"gdiplus.dll"));
    {
        UnsnarlerApp app(FFolder, true);
        EXPECT_NE(nullptr, app.Window()); // its picture is drawn with gdiplus
        EXPECT_EQ(GetFileAttributesW((FFolder + L"gdiplus.dll.loaded").c_str()), INVALID_FILE_ATTRIBUTES)
            << "the gdiplus.dll beside the program was loaded";
        EXPECT_TRUE(app.CloseAndWait());
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Unsnarler.exe");
}

TEST_F(UnsnarlerE2E, LogSettingsAreWrittenAtExitInTheirOrder)
{
    {
        UnsnarlerApp app(FFolder, true);
        ASSERT_NE(nullptr, app.Window());
        // The log window exists from the start, hidden.
        EXPECT_EQ(nullptr, ui::FindTopWindow({L"Log", L"", app.Process().Id()}));
        ASSERT_TRUE(app.CloseAndWait());
    }
    const decltype(IniSection(L"", L"")) expected = {{L"ShowOnError", L"1"}, {L"ShowTime", L"1"},
                                                     {L"ShowDate", L"1"},    {L"AutoScroll", L"1"},
                                                     {L"Verbosity", L"2"}};
    EXPECT_EQ(expected, IniSection(FFolder + L"Unsnarler.ini", L"Log Settings"));
}

namespace {

struct LogWindowSearch {
    DWORD pid;
    bool shown = false;
};

// A visible top-level window captioned "Log" of the process, by the caption
// Windows keeps (GetWindowText of another process's window sends no message).
BOOL CALLBACK LookForLogWindow(HWND w, LPARAM p)
{
    auto* search = reinterpret_cast<LogWindowSearch*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t caption[16] = {};
    GetWindowTextW(w, caption, 16);
    if (pid == search->pid && IsWindowVisible(w) && wcscmp(caption, L"Log") == 0) search->shown = true;
    return TRUE;
}

} // namespace

// A warning logged anywhere brings the log window up while "Show log on error"
// is on (its default). Here a folder stands where the INI file belongs, so the
// main window cannot save its state when it closes and logs "Cannot save INI
// file"; the log window comes up then, while the program ends.
TEST_F(UnsnarlerE2E, AWarningBringsTheLogWindowUp)
{
    ASSERT_TRUE(CreateDirectoryW((FFolder + L"Unsnarler.ini").c_str(), nullptr));
    UnsnarlerApp app(FFolder, true);
    ASSERT_NE(nullptr, app.Window());
    EXPECT_EQ(nullptr, ui::FindTopWindow({L"Log", L"", app.Process().Id()})); // hidden until then
    ui::Close(app.Window());
    // The program is busy closing and answers no messages.
    LogWindowSearch search{app.Process().Id()};
    while (!search.shown && app.Process().Running()) EnumWindows(LookForLogWindow, reinterpret_cast<LPARAM>(&search));
    EXPECT_TRUE(search.shown) << "the log window never came up";
    EXPECT_TRUE(app.Process().WaitForExit(30s));
}
