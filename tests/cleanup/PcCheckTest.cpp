// "Check this PC" end to end: the real Unsnarler.exe in the test prefix, F5
// pressed as a user does, on a seeded broken installation or a clean prefix.
// The WMI tool answers through stand-ins placed first on the search path
// (fixtures/); the Secondary Logon service, which Wine lacks, is a real entry
// of Wine's service control manager made for the test. Every case compares the
// report's whole text and checks that the machine is as it was before.
#include <gtest/gtest.h>

#include <windows.h>
#include <winsvc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/QuillCore.Encoding.h"
#include "core/platform/Platform.h"
#include "demo/DemoSeed.h"
#include "tests/download/TestServer.h"
#include "tests/support/LauncherMachine.h"
#include "tests/support/SystemToolStandIns.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UiDriver.h"
#include "tests/support/UnsnarlerApp.h"
#include "visual/QuillVcl.Common.Process.h"

using namespace std::chrono_literals;
using Lines = std::vector<std::wstring>;

namespace {

const wchar_t kPublisher[] = L"Unsnarler Test Publisher, Inc.";
const wchar_t kInstallerPolicyKey[] = L"SOFTWARE\\Unsnarler\\Installer";
const wchar_t kUserTree[] = L"Software\\Blizzard Entertainment";
const wchar_t kMachineTree[] = L"SOFTWARE\\WOW6432Node\\Blizzard Entertainment";
const wchar_t* const kProcessNames[] = {L"Battle.net.exe", L"Agent.exe", L"BlizzardError.exe",
                                        L"Battle.net-Setup.exe", L"Blizzard Update Agent.exe"};
const wchar_t* const kFolderLabels[] = {
    L"ProgramData\\Battle.net", L"ProgramData\\Battle.net_components", L"ProgramData\\Blizzard Entertainment",
    L"Users\\All Users\\Battle.net", L"AppData\\Local\\Blizzard Entertainment", L"AppData\\Roaming\\Battle.net",
    L"Documents\\StarCraft II", L"Program Files (x86)\\Battle.net"};
const wchar_t* const kFolderSteps[] = {
    L"Delete C:\\ProgramData\\Battle.net", L"Delete C:\\ProgramData\\Battle.net_components",
    L"Delete C:\\ProgramData\\Blizzard Entertainment", L"Delete C:\\Users\\All Users\\Battle.net",
    L"Delete %LOCALAPPDATA%\\Blizzard Entertainment", L"Delete %APPDATA%\\Battle.net",
    L"Delete Documents\\StarCraft II", L"Delete C:\\Program Files (x86)\\Battle.net"};
constexpr size_t kDocuments = 6;
const wchar_t kFreeSpaceHeading[] = L"Checking free space on C:\\...";
const std::wregex kFreeSpaceLine(L"  \\d+[.,]\\d (KB|MB|GB|TB) free of \\d+[.,]\\d (KB|MB|GB|TB)");

// ---- the Secondary Logon service, as the test makes it ------------------------

// The service "seclogon" with a start type, for as long as the object lives.
// Wine has none: the test adds one, which never runs.
class SecondaryLogon {
public:
    explicit SecondaryLogon(DWORD startType)
    {
        SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager)
            throw std::runtime_error("cannot open the service control manager");
        FService = CreateServiceW(manager, L"seclogon", L"Secondary Logon", SERVICE_ALL_ACCESS,
                                  SERVICE_WIN32_SHARE_PROCESS, startType, SERVICE_ERROR_NORMAL,
                                  L"C:\\windows\\system32\\svchost.exe -k netsvcs", nullptr, nullptr, nullptr,
                                  nullptr, nullptr);
        CloseServiceHandle(manager);
        if (!FService)
            throw std::runtime_error("cannot create the service, error " + std::to_string(GetLastError()));
    }
    ~SecondaryLogon()
    {
        DeleteService(FService);
        CloseServiceHandle(FService);
    }
    SecondaryLogon(const SecondaryLogon&) = delete;
    SecondaryLogon& operator=(const SecondaryLogon&) = delete;

private:
    SC_HANDLE FService;
};

// ---- what the check must leave as it found it ---------------------------------

// Every key (opened as itself), value, folder entry (name, size, last write),
// launcher process and service, as text lines: equal texts, unchanged machine.
std::map<std::wstring, std::wstring> MachineState()
{
    std::map<std::wstring, std::wstring> state;
    const std::pair<HKEY, const wchar_t*> trees[] = {{HKEY_CURRENT_USER, kUserTree}, {HKEY_LOCAL_MACHINE, kMachineTree}};
    for (const auto& [root, tree] : trees) {
        std::vector<std::wstring> pending{tree};
        while (!pending.empty()) {
            const std::wstring path = pending.back();
            pending.pop_back();
            HKEY key = nullptr;
            if (RegOpenKeyExW(root, path.c_str(), REG_OPTION_OPEN_LINK, KEY_READ, &key) != ERROR_SUCCESS)
                continue;
            state[L"key " + path] = L"";
            wchar_t name[16384];
            BYTE data[4096];
            for (DWORD i = 0;; ++i) {
                DWORD chars = 16384, size = sizeof(data), type = 0;
                if (RegEnumValueW(key, i, name, &chars, nullptr, &type, data, &size) != ERROR_SUCCESS)
                    break;
                state[L"value " + path + L" " + name] = std::to_wstring(type) + L":" + std::wstring(data, data + size);
            }
            for (DWORD i = 0;; ++i) {
                DWORD chars = 256;
                if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                    break;
                pending.push_back(path + L"\\" + name);
            }
            RegCloseKey(key);
        }
    }
    std::vector<std::wstring> files;
    for (const RSeededFolder& folder : SeededFolders())
        files.push_back(folder.Path);
    files.push_back(TestInstallerCopy());
    while (!files.empty()) {
        const std::wstring path = files.back();
        files.pop_back();
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
            continue;
        state[L"file " + path] = std::to_wstring(data.nFileSizeLow) + L" " +
                                 std::to_wstring(data.ftLastWriteTime.dwLowDateTime) + L" " +
                                 std::to_wstring(data.dwFileAttributes);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            for (const platform::FolderEntry& entry : platform::ListFolder(path))
                files.push_back(path + L"\\" + entry.Name);
    }
    for (const wchar_t* name : kProcessNames)
        for (unsigned long id : ProcessIds(name))
            state[L"process " + std::wstring(name) + L" " + std::to_wstring(id)] = L"";
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_CONNECT);
    std::vector<BYTE> buffer(256 * 1024);
    DWORD needed = 0, count = 0, resume = 0;
    if (manager && EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_STATE_ALL,
                                         buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count, &resume,
                                         nullptr)) {
        const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            std::wstring value = std::to_wstring(services[i].ServiceStatusProcess.dwCurrentState);
            if (SC_HANDLE service = OpenServiceW(manager, services[i].lpServiceName, SERVICE_QUERY_CONFIG)) {
                BYTE config[8192];
                if (QueryServiceConfigW(service, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config), sizeof(config),
                                        &needed))
                    value += L" " + std::to_wstring(reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config)->dwStartType);
                CloseServiceHandle(service);
            }
            state[L"service " + std::wstring(services[i].lpServiceName)] = value;
        }
    } else {
        ADD_FAILURE() << "cannot list the services";
    }
    if (manager)
        CloseServiceHandle(manager);
    return state;
}

std::string Differences(const std::map<std::wstring, std::wstring>& before,
                        const std::map<std::wstring, std::wstring>& after)
{
    std::string out;
    for (const auto& [what, value] : before)
        if (!after.contains(what) || after.at(what) != value)
            out += "changed or gone: " + WideToUtf8(what) + "\n";
    for (const auto& [what, value] : after)
        if (!before.contains(what))
            out += "new: " + WideToUtf8(what) + "\n";
    return out;
}

int64_t FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        throw std::runtime_error("no file " + WideToUtf8(path));
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Sizes below a megabyte, as the report writes them (the prefix's locale
// writes a decimal point).
std::wstring Size(int64_t bytes)
{
    if (bytes < 1024)
        return std::to_wstring(bytes) + (bytes == 1 ? L" byte" : L" bytes");
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1f KB", static_cast<double>(bytes) / 1024.0);
    return text;
}

// ---- the expected report, piece by piece -----------------------------------------

struct Expected {
    std::map<std::wstring, unsigned long> running; // launcher processes by name
    Lines userTree{L"  Key not found (already clean)"};
    Lines machineTree{L"  Key not found (already clean)"};
    std::vector<int64_t> folderBytes;          // per seeded folder, -1 for none
    std::vector<int> folderFiles;
    std::map<size_t, std::wstring> folderLines; // per seeded folder, a line in place of the above
    Lines installer{L"  Not found: the next run downloads a fresh one"};
    Lines secondaryLogon{L"  Not installed"};
    Lines wmi{L"  WMI repository is consistent"};
    Lines suggestions;
};

Lines Report(const Expected& e)
{
    Lines lines{L"=== Unsnarler - Checking this PC (nothing is changed) ===", L"", L"Checking Blizzard processes..."};
    for (const wchar_t* name : kProcessNames) {
        const auto found = e.running.find(name);
        lines.push_back(found == e.running.end()
                            ? L"  Not running: " + std::wstring(name)
                            : L"  Running: " + std::wstring(name) + L" (process id " +
                                  std::to_wstring(found->second) + L")");
    }
    lines.push_back(L"");
    lines.push_back(L"Checking HKCU\\Software\\Blizzard Entertainment...");
    lines.insert(lines.end(), e.userTree.begin(), e.userTree.end());
    lines.push_back(L"");
    lines.push_back(L"Checking HKLM\\SOFTWARE\\WOW6432Node\\Blizzard Entertainment...");
    lines.insert(lines.end(), e.machineTree.begin(), e.machineTree.end());
    lines.push_back(L"");
    const std::vector<RSeededFolder> folders = SeededFolders();
    for (size_t i = 0; i < folders.size(); ++i) {
        lines.push_back(L"Checking " + std::wstring(kFolderLabels[i]) + L"...");
        lines.push_back(L"  Path: " + folders[i].Path);
        if (e.folderLines.contains(i))
            lines.push_back(e.folderLines.at(i));
        else if (e.folderBytes.empty() || e.folderBytes[i] < 0)
            lines.push_back(L"  Folder not found (already clean)");
        else
            lines.push_back(L"  Present: " + std::to_wstring(e.folderFiles[i]) + L" files, " +
                            Size(e.folderBytes[i]));
        lines.push_back(L"");
    }
    lines.push_back(L"Checking the installer copy...");
    lines.push_back(L"  Path: " + TestInstallerCopy());
    lines.insert(lines.end(), e.installer.begin(), e.installer.end());
    lines.push_back(L"");
    lines.push_back(L"Checking the Secondary Logon service (seclogon)...");
    lines.insert(lines.end(), e.secondaryLogon.begin(), e.secondaryLogon.end());
    lines.push_back(L"");
    lines.push_back(L"Checking the WMI repository (winmgmt /verifyrepository)...");
    lines.insert(lines.end(), e.wmi.begin(), e.wmi.end());
    lines.push_back(L"");
    lines.insert(lines.end(), {kFreeSpaceHeading, L"  (free space)", L"", L"Summary..."});
    for (const std::wstring& suggestion : e.suggestions)
        lines.push_back(L"  Suggestion: " + suggestion);
    if (e.suggestions.empty())
        lines.push_back(L"  Nothing found that needs cleaning.");
    lines.insert(lines.end(), {L"", L"=== Check complete ==="});
    return lines;
}

std::wstring Joined(const Lines& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\n";
    return text;
}

const wchar_t kInconsistent[] = L"tick \"Reset WMI Repository\" (the repository is inconsistent)";
const wchar_t kSeclogonDisabled[] =
    L"set \"Secondary Logon\" to \"Manual\" in Services (services.msc) (the service is disabled; installing needs it)";

// ---- the program, driven from outside ------------------------------------------

enum class Wmi { Consistent, Inconsistent, Slow };

class Checker {
public:
    explicit Checker(Wmi wmi = Wmi::Consistent)
        : FFolder(MakeTempFolder(L"pccheck")), FCalls(FFolder + L"wmi-calls.txt"), FGate(FFolder + L"gate"),
          FStarted(FFolder + L"started.txt")
    {
        InstallSystemToolStandIns();
        const std::wstring fixtures = TestProgramFolder() + L"fixtures\\";
        std::wstring path = fixtures + L"wmi";
        if (wmi == Wmi::Inconsistent)
            path = fixtures + L"wmi-inconsistent;" + path;
        if (wmi == Wmi::Slow)
            path = fixtures + L"wmi-slow;" + path;
        // Programs of the tools' names beside the program (a download folder
        // can hold any) never run: the tools come from the system folder.
        for (const wchar_t* planted : {L"cmd.exe", L"winmgmt.exe"})
            if (!CopyFileTo(SystemToolStandInProgram(), FFolder + planted))
                throw std::runtime_error("cannot plant a program beside Unsnarler.exe");
        FApp = std::make_unique<UnsnarlerApp>(FFolder, true,
                                              ui::Process::Environment{{L"WMI_FIXTURE_PATH", path},
                                                                       {L"STANDIN_MARKER", FStarted},
                                                                       {L"WMI_FIXTURE_LOG", FCalls},
                                                                       {L"WMI_FIXTURE_GATE", FGate},
                                                                       {L"WMI_FIXTURE_IDLE",
                                                                        UnsnarlerApp::IdleProgram()}});
        if (!FApp->Window())
            throw std::runtime_error("the window did not appear");
    }
    ~Checker()
    {
        OpenGate();
        if (FApp->Process().Running() && !FApp->CloseAndWait())
            FApp->Process().Kill();
        RemoveTree(FFolder);
    }

    // F5, as a user presses it in the window (the key goes to the focused control).
    void PressF5()
    {
        ui::Hwnd target = FApp->Find(L"Kill now", L"Button").hwnd;
        PostMessageW(target, WM_KEYDOWN, VK_F5, 1);
        PostMessageW(target, WM_KEYUP, VK_F5, 0xC0000001);
    }
    bool WaitForReport(ui::Timeout timeout = 60s)
    {
        return ui::WaitUntil(
            [&] {
                const Lines lines = FApp->LogLines();
                return !lines.empty() && lines.back() == L"=== Check complete ===" && FApp->Status() == L"Ready.";
            },
            timeout);
    }
    // Presses F5 and returns the report once it is complete, with the free
    // space (which the test cannot know) checked for its form and left out.
    Lines Check()
    {
        PressF5();
        EXPECT_TRUE(WaitForReport()) << WideToUtf8(Joined(FApp->LogLines()));
        Lines lines = FApp->LogLines();
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == kFreeSpaceHeading) {
                EXPECT_TRUE(std::regex_match(lines[i + 1], kFreeSpaceLine)) << WideToUtf8(lines[i + 1]);
                lines[i + 1] = L"  (free space)";
            }
        return lines;
    }
    void OpenGate() { std::ofstream(std::filesystem::path(FGate)) << ""; }
    // The WMI tool's calls, one per line.
    std::string Calls() const { return ReadFileBytes(FCalls); }
    // The full paths of the tools' stand-ins that ran, one per start.
    Lines Started() const
    {
        const std::string bytes = ReadFileBytes(FStarted);
        return ui::SplitLines(
            std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)));
    }
    UnsnarlerApp& App() { return *FApp; }

private:
    std::wstring FFolder, FCalls, FGate, FStarted;
    std::unique_ptr<UnsnarlerApp> FApp;
};

class PcCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::wstring fixture = platform::EnvironmentVariable(L"QUILL_CLEANUP_FIXTURE");
        SetEnvironmentVariableW(L"QUILL_SIGNED_FILES", fixture.c_str());
        // Where only administrators can write: the publisher the installer must carry.
        ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, kInstallerPolicyKey, L"Publisher", REG_SZ, kPublisher,
                                  sizeof(kPublisher)),
                  ERROR_SUCCESS);
    }
    static void TearDownTestSuite() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstallerPolicyKey); }
    void SetUp() override
    {
        MakeMachineClean();
        ULARGE_INTEGER available{};
        GetDiskFreeSpaceExW(L"C:\\", &available, nullptr, nullptr);
        if (available.QuadPart < (2ULL << 30))
            GTEST_SKIP() << "less than 2 GB free on the prefix's drive: the report would suggest freeing space";
    }
    void TearDown() override { MakeMachineClean(); }
};

} // namespace

// A broken installation: launcher processes, both trees (the user's with a
// registry link that must not be followed), the eight folders, a recent signed
// installer copy, a disabled Secondary Logon service and an inconsistent
// repository. Each is reported, each finding has its suggestion (the documents
// folder, which holds the player's replays, has none), and nothing changed.
TEST_F(PcCheck, BrokenInstallationIsReportedWithASuggestionPerFindingAndNothingChanges)
{
    SeedBrokenInstallation();
    // Whoever follows it counts the subtree "Battle.net" twice.
    TRegistryLink shortcut(HKEY_CURRENT_USER, std::wstring(kUserTree) + L"\\Shortcut",
                           std::wstring(kUserTree) + L"\\Battle.net");
    const std::vector<unsigned long> ids = StartLauncherProcesses(UnsnarlerApp::IdleProgram(), L"");
    ASSERT_EQ(2u, ids.size()); // Agent.exe, Battle.net.exe
    PlaceInstallerCopy(FixtureFolder(L"QUILL_SIGNED_FILES") + L"signed.exe", 2 * 24 + 5);
    SecondaryLogon seclogon(SERVICE_DISABLED);
    Checker checker(Wmi::Inconsistent);
    const auto before = MachineState();

    const Lines report = checker.Check();

    Expected e;
    e.running = {{L"Agent.exe", ids[0]}, {L"Battle.net.exe", ids[1]}};
    e.userTree = {L"  Present: 8 subkeys, 5 values, 1 registry link not followed"};
    e.machineTree = {L"  Present: 5 subkeys, 3 values"};
    const int64_t idle = FileSize(UnsnarlerApp::IdleProgram());
    for (size_t i = 0; i < SeededFolders().size(); ++i) {
        // Two files in each; the launcher's two stand-ins live in the first and the last.
        const bool launcher = i == 0 || i == 7;
        e.folderFiles.push_back(launcher ? 3 : 2);
        e.folderBytes.push_back(47 + 31 + (launcher ? idle : 0));
    }
    e.installer = {L"  Age: 2 days, size: " + Size(FileSize(TestInstallerCopy())),
                   L"  Signature: trusted, signed by " + std::wstring(kPublisher), L"  The next run reuses it"};
    e.secondaryLogon = {L"  Start type: Disabled, state: Stopped"};
    e.wmi = {L"  WMI repository is inconsistent"};
    e.suggestions = {L"tick \"Kill Blizzard processes\" (running: Battle.net.exe, Agent.exe)",
                     L"tick \"Delete registry: HKCU\\Software\\Blizzard Entertainment\" (the tree is present)",
                     L"tick \"Delete registry: HKLM\\SOFTWARE\\WOW6432Node\\Blizzard Entertainment\" (the tree is "
                     L"present)"};
    for (size_t i = 0; i < std::size(kFolderSteps); ++i)
        if (i != kDocuments)
            e.suggestions.push_back(L"tick \"" + std::wstring(kFolderSteps[i]) + L"\" (the folder is present)");
    e.suggestions.push_back(kSeclogonDisabled);
    e.suggestions.push_back(kInconsistent);
    EXPECT_EQ(Joined(Report(e)), Joined(report));

    EXPECT_EQ("", Differences(before, MachineState()));
    // The repository was only verified: none of the reset's tools ran, and
    // the one that did is the system folder's, not the one beside the program.
    EXPECT_EQ("winmgmt /verifyrepository\r\n", checker.Calls());
    EXPECT_EQ(Joined({SystemFolderOfThisProcess() + L"winmgmt.exe"}), Joined(checker.Started()));
}

// A clean prefix: nothing to report but Wine's own state, and nothing to do.
TEST_F(PcCheck, CleanPrefixGivesTheCleanReport)
{
    Checker checker;
    const auto before = MachineState();
    EXPECT_EQ(Joined(Report({})), Joined(checker.Check()));
    EXPECT_EQ("", Differences(before, MachineState()));
    EXPECT_EQ(L"Ready.", checker.App().Status());
}

// Links planted in the user's places (at the per-user folders' own names and
// on the way to the documents step's folder): the report says that the run
// leaves each alone and why, as the run does, suggests nothing for them, and
// nothing changes.
TEST_F(PcCheck, FoldersReachedThroughALinkAreReportedAsTheRunWouldLeaveThem)
{
    const std::wstring victims = MakeTempFolder(L"victims");
    {
        TFolderLinkTrap trap(victims);
        Checker checker;
        const auto before = MachineState();
        Expected e;
        const std::wstring leftAlone = L"  The run leaves it alone: ";
        const std::wstring link = L" is a link to another folder";
        e.folderLines = {{4, leftAlone + TFolderLinkTrap::LocalAppDataLink() + link},
                         {5, leftAlone + TFolderLinkTrap::AppDataLink() + link},
                         {6, leftAlone + TFolderLinkTrap::DocumentsLink() + link}};
        EXPECT_EQ(Joined(Report(e)), Joined(checker.Check()));
        EXPECT_EQ("", Differences(before, MachineState()));
    }
    RemoveTree(victims);
}

// Each of the two findings a clean prefix can have, alone: its line and its
// suggestion; a Secondary Logon service that may start is no finding.
TEST_F(PcCheck, DisabledSecondaryLogonAndInconsistentRepositoryEachGiveTheirSuggestion)
{
    const struct {
        const char* name;
        DWORD startType;
        Wmi wmi;
        const wchar_t* serviceLine;
        const wchar_t* wmiLine;
        const wchar_t* suggestion; // nullptr: none
    } cases[] = {
        {"seclogon disabled", SERVICE_DISABLED, Wmi::Consistent, L"  Start type: Disabled, state: Stopped",
         L"  WMI repository is consistent", kSeclogonDisabled},
        {"seclogon manual", SERVICE_DEMAND_START, Wmi::Consistent, L"  Start type: Manual, state: Stopped",
         L"  WMI repository is consistent", nullptr},
        {"repository inconsistent", SERVICE_AUTO_START, Wmi::Inconsistent, L"  Start type: Automatic, state: Stopped",
         L"  WMI repository is inconsistent", kInconsistent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SecondaryLogon seclogon(c.startType);
        Checker checker(c.wmi);
        const auto before = MachineState();
        Expected e;
        e.secondaryLogon = {c.serviceLine};
        e.wmi = {c.wmiLine};
        if (c.suggestion)
            e.suggestions = {c.suggestion};
        EXPECT_EQ(Joined(Report(e)), Joined(checker.Check()));
        EXPECT_EQ("", Differences(before, MachineState()));
    }
}

// While winmgmt takes its time the window stays usable: it answers, "Kill now"
// works, a second F5, "CLEAN && REINSTALL" and a close are refused. A
// repository check that never answers is reported after its time limit and the
// window is idle again.
TEST_F(PcCheck, WindowStaysResponsiveWhileWinmgmtWaitsAndTheReportEndsWithoutIt)
{
    Checker checker(Wmi::Slow);
    UnsnarlerApp& app = checker.App();
    checker.PressF5();
    // Everything up to the repository's item has come.
    ASSERT_TRUE(ui::WaitUntil(
        [&] {
            const Lines lines = app.LogLines();
            return lines.size() > 3 && lines.back() == L"" &&
                   lines[lines.size() - 3] == L"Checking the Secondary Logon service (seclogon)...";
        },
        30s))
        << WideToUtf8(Joined(app.LogLines()));
    EXPECT_EQ(L"Working...", app.Status());
    EXPECT_FALSE(ui::IsEnabled(app.Find(L"CLEAN && REINSTALL", L"Button").hwnd));

    DWORD_PTR answer = 0;
    EXPECT_NE(0, SendMessageTimeoutW(app.Window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    ASSERT_TRUE(app.Click(L"Kill now"));
    EXPECT_TRUE(ui::WaitUntil([&] { return app.LogLines().back() == L"  Not running: Blizzard Update Agent.exe"; }, 5s))
        << WideToUtf8(Joined(app.LogLines()));
    checker.PressF5();
    ui::Close(app.Window());
    EXPECT_TRUE(ui::WaitUntil(
        [&] { return app.LogLines().back() == L"Please wait for the current operation to finish."; }, 5s));
    EXPECT_TRUE(app.Process().Running());

    ASSERT_TRUE(checker.WaitForReport(60s)) << WideToUtf8(Joined(app.LogLines()));
    const Lines lines = app.LogLines();
    const auto wmi = std::find(lines.begin(), lines.end(),
                               L"Checking the WMI repository (winmgmt /verifyrepository)...");
    ASSERT_NE(wmi, lines.end());
    EXPECT_EQ(L"  No answer within 15 seconds", *(wmi + 1));
    // One report: the F5 pressed during it started nothing.
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), L"=== Check complete ==="));
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), L"Checking Blizzard processes..."));
    EXPECT_EQ(L"  Nothing found that needs cleaning.", lines[lines.size() - 3]);
    EXPECT_TRUE(ui::IsEnabled(app.Find(L"CLEAN && REINSTALL", L"Button").hwnd));
}
