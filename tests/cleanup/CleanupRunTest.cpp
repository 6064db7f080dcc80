// The cleanup run end to end: the real Unsnarler.exe, started in a folder of its
// own (portable, with an INI file that points the installer setting at the local
// test server), driven from outside in the test prefix, which the tests seed with
// a broken launcher installation. Every case compares the memo's whole text.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.IO.h"
#include "core/platform/Platform.h"
#include "demo/DemoSeed.h"
#include "tests/download/TestServer.h"
#include "tests/support/LauncherMachine.h"
#include "tests/support/SystemToolStandIns.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UiDriver.h"
#include "tests/support/UnsnarlerApp.h"
#include "visual/QuillVcl.Common.Process.h"

using namespace std::chrono_literals;
using Lines = std::vector<std::wstring>;

namespace {

const wchar_t kPublisher[] = L"Unsnarler Test Publisher, Inc.";
const wchar_t kInstallerPolicyKey[] = L"SOFTWARE\\Unsnarler\\Installer";
const wchar_t kComplete[] = L"=== Cleanup complete ===";
const wchar_t kCountdownStart[] = L"Installer running... 15:00 remaining";
const wchar_t kCountdownOneSecond[] =
    L"Installer running... 14:59 remaining  \u2014  Click \"Kill now\" if stuck at 45%";
const wchar_t kCountdownOver[] = L"Installer should be done by now. If still stuck at 45%, click \"Kill now\".";

// The fourteen step boxes by caption, in their order on screen.
const wchar_t* const kSteps[] = {
    L"Kill Blizzard processes (Battle.net.exe, Agent.exe, BlizzardError.exe)",
    L"Delete registry: HKCU\\Software\\Blizzard Entertainment",
    L"Delete registry: HKLM\\SOFTWARE\\WOW6432Node\\Blizzard Entertainment",
    L"Delete C:\\ProgramData\\Battle.net",
    L"Delete C:\\ProgramData\\Battle.net_components",
    L"Delete C:\\ProgramData\\Blizzard Entertainment",
    L"Delete C:\\Users\\All Users\\Battle.net",
    L"Delete %LOCALAPPDATA%\\Blizzard Entertainment",
    L"Delete %APPDATA%\\Battle.net",
    L"Delete Documents\\StarCraft II (contains replays and saves!)",
    L"Delete C:\\Program Files (x86)\\Battle.net",
    L"Reset WMI Repository (use only if installer is corrupted)",
    L"Download Battle.net installer",
    L"Run downloaded installer",
};
enum Step { Kill, RegHKCU, RegHKLM, Folder1, Documents = 9, ResetWmi = 11, Download = 12, RunInstaller = 13 };
// Which boxes are ticked: a string of 14 '1'/'0', in the order above.
const char kDefaultTicks[] = "11111111101011";
const char kNoTicks[] = "00000000000000";

const wchar_t* const kProcessNames[] = {L"Battle.net.exe", L"Agent.exe", L"BlizzardError.exe",
                                        L"Battle.net-Setup.exe", L"Blizzard Update Agent.exe"};
const wchar_t* const kFolderLabels[] = {
    L"ProgramData\\Battle.net", L"ProgramData\\Battle.net_components", L"ProgramData\\Blizzard Entertainment",
    L"Users\\All Users\\Battle.net", L"AppData\\Local\\Blizzard Entertainment", L"AppData\\Roaming\\Battle.net",
    L"Documents\\StarCraft II", L"Program Files (x86)\\Battle.net"};
const wchar_t kUserTree[] = L"Software\\Blizzard Entertainment";
const wchar_t kMachineTree[] = L"SOFTWARE\\WOW6432Node\\Blizzard Entertainment";

// The program runs with administrator rights (under Wine every process does):
// its installer, launch folders and backups are in its working folder.
std::wstring WorkFolder()
{
    return platform::KnownFolderPath(platform::KnownFolder::CommonAppData) + L"Unsnarler\\";
}
std::wstring InstallerCopy() { return WorkFolder() + L"Battle.net-Setup.exe"; }
std::wstring BackupFolder() { return WorkFolder() + L"Backups\\"; }

bool KeyExists(HKEY root, const wchar_t* key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// The Recycle Bin of the program under test. Under Wine it is the freedesktop
// trash below XDG_DATA_HOME; the tests give it one in the fixture folder, so
// nothing lands in the user's own trash.
std::wstring TrashUnixHome() { return platform::EnvironmentVariable(L"QUILL_SIGNED_FILES") + L"/xdg-data"; }
std::wstring TrashFiles() { return FixtureFolder(L"QUILL_SIGNED_FILES") + L"xdg-data\\Trash\\files\\"; }

void EmptyTrash()
{
    const std::wstring home = FixtureFolder(L"QUILL_SIGNED_FILES") + L"xdg-data\\";
    RemoveTree(home);
    for (const wchar_t* sub : {L"", L"Trash", L"Trash\\files", L"Trash\\info"})
        CreateDirectoryW((home + sub).c_str(), nullptr);
}

// Whether some item in the trash holds the file at RelativePath.
bool TrashHolds(const std::wstring& relativePath)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((TrashFiles() + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool hit = false;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L".." &&
            GetFileAttributesW((TrashFiles() + name + relativePath).c_str()) != INVALID_FILE_ATTRIBUTES)
            hit = true;
    } while (!hit && FindNextFileW(search, &found));
    FindClose(search);
    return hit;
}

// Every file below Folder (its path below it) with its bytes.
std::map<std::wstring, std::string> FilesBelow(const std::wstring& folder)
{
    std::map<std::wstring, std::string> files;
    std::vector<std::wstring> pending{L""};
    while (!pending.empty()) {
        const std::wstring below = pending.back();
        pending.pop_back();
        for (const platform::FolderEntry& entry : platform::ListFolder(folder + below)) {
            const std::wstring path = below + L"\\" + entry.Name;
            if (entry.IsFolder)
                pending.push_back(path);
            else
                files[path] = ReadFileBytes(folder + path);
        }
    }
    return files;
}

// A folder made immutable on the Linux side for as long as it lives: neither
// the trash nor a deletion can move or empty it (Wine, running as root, keeps
// no Windows access rights that could refuse them).
class ImmutableFolder {
public:
    explicit ImmutableFolder(const std::wstring& folder) : FFolder(folder)
    {
        Chattr(L"+i");
        if (!WaitForWritable(false)) {
            Chattr(L"-i");
            WaitForWritable(true);
            throw std::runtime_error("chattr +i had no effect on " + WideToUtf8(folder));
        }
    }
    ~ImmutableFolder()
    {
        Chattr(L"-i");
        WaitForWritable(true);
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

private:
    // Wine starts Linux programs too; chattr is part of every Debian system.
    void Chattr(const wchar_t* change) const
    {
        if (!testsupport::StartUnixCommand(L"Z:\\usr\\bin\\chattr " + std::wstring(change) + L" \"" +
                                           testsupport::UnixPathOf(FFolder) + L"\""))
            throw std::runtime_error("cannot start chattr");
    }
    // Waits (at most 10 s) until whether a new entry can be made in the folder
    // matches Writable. Each try makes a new subfolder and removes it at once;
    // one that the change caught in between stays and is never tried again.
    bool WaitForWritable(bool writable)
    {
        for (int i = 0; i < 400; ++i) {
            const std::wstring probe = FFolder + L"\\probe " + std::to_wstring(++FProbes);
            const bool made = CreateDirectoryW(probe.c_str(), nullptr) != 0;
            if (made)
                RemoveDirectoryW(probe.c_str());
            if (made == writable)
                return true;
            Sleep(25);
        }
        return false;
    }

    std::wstring FFolder;
    int FProbes = 0;
};

// A launcher process whose security lets nobody end it; this object keeps a
// handle of its own that ends it when the object goes.
class UnkillableProcess {
public:
    explicit UnkillableProcess(unsigned long id)
        : FHandle(OpenProcess(PROCESS_TERMINATE | WRITE_DAC | SYNCHRONIZE, FALSE, id))
    {
        if (!FHandle)
            throw std::runtime_error("cannot open the process");
        PSECURITY_DESCRIPTOR onlyQuery = nullptr;
        const bool locked = ConvertStringSecurityDescriptorToSecurityDescriptorW(
                                L"D:P(A;;0x1000;;;WD)", SDDL_REVISION_1, &onlyQuery, nullptr) &&
                            SetKernelObjectSecurity(FHandle, DACL_SECURITY_INFORMATION, onlyQuery);
        LocalFree(onlyQuery);
        if (!locked) {
            Release();
            throw std::runtime_error("cannot take the right to end the process away");
        }
    }
    ~UnkillableProcess() { Release(); }
    UnkillableProcess(const UnkillableProcess&) = delete;
    UnkillableProcess& operator=(const UnkillableProcess&) = delete;

private:
    void Release()
    {
        TerminateProcess(FHandle, 1);
        WaitForSingleObject(FHandle, 5000);
        CloseHandle(FHandle);
    }
    HANDLE FHandle;
};

// A key outside the Blizzard trees, with a value and a subkey of its own,
// that a run must leave exactly as it was; deleted when the object goes. It is
// made where it lies (the 64-bit view), where a link's native target path
// points, also from a 32-bit test program.
class OutsideKey {
public:
    OutsideKey(HKEY root, const std::wstring& path) : FRoot(root), FPath(path)
    {
        for (const std::wstring& key : {FPath, FPath + L"\\Inner"})
            if (!SetMarker(key)) throw std::runtime_error("cannot make the key outside the tree");
    }
    ~OutsideKey()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(FRoot, FPath.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
            RegDeleteTreeW(key, nullptr);
            RegCloseKey(key);
        }
        RegDeleteKeyExW(FRoot, FPath.c_str(), KEY_WOW64_64KEY, 0);
    }
    OutsideKey(const OutsideKey&) = delete;
    OutsideKey& operator=(const OutsideKey&) = delete;

    const std::wstring& Path() const { return FPath; }
    // Both values still there (the key and its subkey).
    bool Unchanged() const
    {
        for (const std::wstring& path : {FPath, FPath + L"\\Inner"}) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(FRoot, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) return false;
            wchar_t value[32] = {};
            DWORD size = sizeof(value);
            const LSTATUS read = RegGetValueW(key, nullptr, L"Marker", RRF_RT_REG_SZ, nullptr, value, &size);
            RegCloseKey(key);
            if (read != ERROR_SUCCESS || std::wstring(value) != L"kept-outside") return false;
        }
        return true;
    }

private:
    bool SetMarker(const std::wstring& path) const
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(FRoot, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return false;
        const wchar_t value[] = L"kept-outside";
        const LSTATUS set =
            RegSetValueExW(key, L"Marker", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
        RegCloseKey(key);
        return set == ERROR_SUCCESS;
    }
    HKEY FRoot;
    std::wstring FPath;
};

void KillLeftovers()
{
    for (const wchar_t* name : kProcessNames)
        KillProcess(name);
}

// The machine as a clean reinstall leaves it: no launcher processes, trees,
// folders or installer copy.
void MakeMachineAndBackupsClean()
{
    KillLeftovers();
    RegDeleteTreeW(HKEY_CURRENT_USER, kUserTree);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kMachineTree);
    for (const RSeededFolder& folder : SeededFolders())
        RemoveTree(folder.Path + L"\\");
    // The game folder survives a run by design; it goes here so that other test
    // programs sharing this prefix find no game installed.
    RemoveTree(SeededGameFolder() + L"\\");
    DeleteFileW(InstallerCopy().c_str());
    RemoveTree(BackupFolder());
    DeleteFileW(BackupFolder().substr(0, BackupFolder().size() - 1).c_str()); // a file in its place
}

// A copy of the signed-file fixture's KIND.exe as the installer in the working folder, last
// written AgeHours ago.
void PlaceInstallerCopy(const wchar_t* kind, int ageHours)
{
    CreateDirectoryW(WorkFolder().c_str(), nullptr);
    ASSERT_TRUE(CopyFileTo(FixtureFolder(L"QUILL_SIGNED_FILES") + kind + L".exe", InstallerCopy()));
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(ageHours) * 3600ULL * 10'000'000ULL;
    FILETIME written{t.LowPart, t.HighPart};
    HANDLE file = CreateFileW(InstallerCopy().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
}

// ---- the expected lines, piece by piece -------------------------------------

Lines KillLines(const std::map<std::wstring, bool>& running)
{
    Lines lines{L"Killing Blizzard processes..."};
    for (const wchar_t* name : kProcessNames)
        lines.push_back((running.count(name) ? L"  Killed: " : L"  Not running: ") + std::wstring(name));
    lines.push_back(L"");
    return lines;
}

// Both registry steps; a present tree is backed up (Backups: the two files'
// paths, the current user's first) and deleted.
Lines RegistryLines(bool present, const Lines& backups = {})
{
    if (!present)
        return {L"Deleting HKCU\\Software\\Blizzard Entertainment...", L"  Key not found (already clean)", L"",
                L"Deleting HKLM\\SOFTWARE\\WOW6432Node\\Blizzard Entertainment...", L"  Key not found (already clean)",
                L""};
    const std::wstring userBackup = backups.size() > 0 ? backups[0] : L"?";
    const std::wstring machineBackup = backups.size() > 1 ? backups[1] : L"?";
    return {L"Deleting HKCU\\Software\\Blizzard Entertainment...", L"  Backup: " + userBackup,
            L"  Deleted successfully", L"",
            L"Deleting HKLM\\SOFTWARE\\WOW6432Node\\Blizzard Entertainment...", L"  Backup: " + machineBackup,
            L"  Deleted successfully", L""};
}

// The folder steps of the default ticks (all but the documents folder).
Lines FolderLines(bool present)
{
    Lines lines;
    const std::vector<RSeededFolder> folders = SeededFolders();
    for (size_t i = 0; i < folders.size(); ++i) {
        if (i == Documents - Folder1)
            continue;
        lines.push_back(L"Deleting " + std::wstring(kFolderLabels[i]) + L"...");
        lines.push_back(L"  Path: " + folders[i].Path);
        lines.push_back(present ? L"  Sent to Recycle Bin" : L"  Folder not found (already clean)");
        lines.push_back(L"");
    }
    return lines;
}

// The step of the first seeded folder when the Recycle Bin cannot take it.
Lines FirstFolderFailedLines()
{
    return {L"Deleting " + std::wstring(kFolderLabels[0]) + L"...", L"  Path: " + SeededFolders()[0].Path,
            L"  FAILED to delete: the Recycle Bin cannot take it, so nothing of it was deleted", L""};
}

Lines DownloadLines(const std::wstring& result)
{
    return {L"Downloading Battle.net installer...", L"  Save to: " + InstallerCopy(), result, L""};
}

Lines ReuseLines()
{
    return {L"Battle.net installer already exists and is recent. Skipping download.",
            L"  Path: " + InstallerCopy(), L""};
}

Lines LaunchLines()
{
    return {L"Running Battle.net installer...",
            L"  Installer launched",
            L"",
            L"Waiting up to 15 minutes for the installer to complete...",
            L"TIP: If the installer freezes at 45%, click \"Kill now\" to kill Agent.exe.",
            L"     This forces the installer to restart the download agent and usually fixes it.",
            L"     If it still freezes, try switching to a mobile hotspot or VPN (ISP routing issue).",
            L"",
            L"AFTER INSTALL: Battle.net won't auto-find your games after a clean reinstall.",
            L"  Go to StarCraft II > click \"Locate the game\" > browse to your SC2 folder.",
            L""};
}

Lines RunLines(std::initializer_list<Lines> parts)
{
    Lines all{L"=== Unsnarler - Starting cleanup ===", L""};
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    all.push_back(kComplete);
    return all;
}

std::wstring Joined(const Lines& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\n";
    return text;
}

// ---- the program, driven from outside ---------------------------------------

class Unsnarler {
public:
    // Starts the program in a fresh portable folder whose INI file points the
    // installer at Server (a base address; the fixed path is appended). Its
    // Recycle Bin is the freedesktop trash below TrashHome (a Linux path),
    // by default an empty one in the fixture folder. Planted names get a copy
    // of the system tools' stand-in beside the program, as a user's download
    // folder can hold any program.
    explicit Unsnarler(const std::wstring& server, const std::wstring& trashHome = TrashUnixHome(),
                       const Lines& planted = {})
    {
        FFolder = MakeTempFolder(L"unsnarler");
        const std::wstring exe = FFolder + L"Unsnarler.exe";
        if (!CopyFileTo(UnsnarlerApp::BuiltProgram(), exe))
            throw std::runtime_error("cannot copy Unsnarler.exe");
        for (const std::wstring& name : planted)
            if (!CopyFileTo(SystemToolStandInProgram(), FFolder + name))
                throw std::runtime_error("cannot plant " + WideToUtf8(name));
        std::ofstream(std::filesystem::path(FFolder + L"portable.marker")) << "";
        std::ofstream ini(std::filesystem::path(FFolder + L"Unsnarler.ini"), std::ios::binary);
        // A publisher in the user's INI file has no say: the one in the machine's
        // registry (set for the whole suite) decides.
        ini << "[Installer]\r\nServer=" << WideToUtf8(server) << "\r\nPublisher=Other Test Publisher\r\n";
        ini.close();
        EmptyTrash();
        SetEnvironmentVariableW(L"XDG_DATA_HOME", trashHome.c_str());
        FProcess = ui::Process::Start(exe);
        SetEnvironmentVariableW(L"XDG_DATA_HOME", nullptr);
        // As long as the shared helper waits: the 32-bit build starts under an emulator.
        FWindow = ui::WaitForTopWindow({L"", L"", FProcess.Id()}, 60s);
        if (!FWindow)
            throw std::runtime_error("the window did not appear");
        for (const ui::Control& c : ui::Children(FWindow)) {
            if (c.className == L"Button")
                FButtons[c.text] = c.hwnd;
            if (c.className == L"Edit" && (GetWindowLongW(c.hwnd, GWL_STYLE) & ES_MULTILINE))
                FMemo = c.hwnd;
            else if (c.className == L"msctls_statusbar32")
                FStatus = c.hwnd;
            else if (c.className == L"msctls_progress32")
                FProgress = c.hwnd;
        }
        if (!FMemo || !FStatus || !FProgress)
            throw std::runtime_error("memo, status bar or progress bar not found");
        FClean = Button(L"CLEAN && REINSTALL");
    }
    ~Unsnarler()
    {
        if (FProcess.Running()) {
            ui::Close(FWindow);
            if (!FProcess.WaitForExit(10s))
                FProcess.Kill();
        }
        RemoveTree(FFolder);
    }

    ui::Hwnd Button(const std::wstring& caption) const
    {
        const auto found = FButtons.find(caption);
        if (found == FButtons.end())
            throw std::runtime_error("no button " + WideToUtf8(caption));
        return found->second;
    }

    void SetTicks(const char* ticks)
    {
        for (int i = 0; i < 14; ++i) {
            const ui::Hwnd box = Button(kSteps[i]);
            if ((ui::CheckState(box) == 1) != (ticks[i] == '1')) {
                ASSERT_TRUE(ui::Click(box));
            }
            ASSERT_EQ(ui::CheckState(box) == 1, ticks[i] == '1') << WideToUtf8(kSteps[i]);
        }
    }

    // Presses "CLEAN && REINSTALL" and waits until the run has ended.
    void RunCleanup()
    {
        ASSERT_TRUE(ui::Click(FClean, 60s));
        ASSERT_TRUE(WaitForRunEnd()) << WideToUtf8(Memo());
    }
    bool WaitForRunEnd(ui::Timeout timeout = 60s)
    {
        return ui::WaitUntil([&] { return ui::IsEnabled(FClean) && Ends({kComplete}); }, timeout);
    }

    std::wstring Memo() const { return ui::Text(FMemo); }
    Lines MemoLines() const { return ui::SplitLines(Memo()); }
    bool Ends(const Lines& tail) const
    {
        const Lines lines = MemoLines();
        return lines.size() >= tail.size() && std::equal(tail.begin(), tail.end(), lines.end() - tail.size());
    }
    std::wstring Status() const { return ui::StatusBarText(FStatus); }
    bool WaitForStatus(const std::wstring& text, ui::Timeout timeout = 5s) const
    {
        return ui::WaitUntil([&] { return Status() == text; }, timeout);
    }
    bool ProgressVisible() const { return ui::IsVisible(FProgress); }
    int ProgressMax() const { return static_cast<int>(SendMessageW(FProgress, PBM_GETRANGE, FALSE, 0)); }

    ui::Hwnd Window() const { return FWindow; }
    // The program's data folder (it runs portable), with a trailing backslash.
    const std::wstring& Folder() const { return FFolder; }
    std::wstring IniFile() const { return FFolder + L"Unsnarler.ini"; }
    // The paths of the files in the working folder's "Backups", sorted by name.
    Lines Backups() const
    {
        Lines paths;
        for (const platform::FolderEntry& entry : platform::ListFolder(BackupFolder()))
            paths.push_back(BackupFolder() + entry.Name);
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    ui::Process& Process() { return FProcess; }

private:
    std::wstring FFolder;
    ui::Process FProcess;
    ui::Hwnd FWindow = nullptr;
    ui::Hwnd FMemo = nullptr;
    ui::Hwnd FStatus = nullptr;
    ui::Hwnd FProgress = nullptr;
    ui::Hwnd FClean = nullptr;
    std::map<std::wstring, ui::Hwnd> FButtons; // buttons and check boxes by caption
};

std::wstring Server(const wchar_t* prefix) { return HttpsUrl(prefix); }

class CleanupRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The fixture folder holds the server's state and the signed files,
        // where the shared server helpers look for them.
        const std::wstring fixture = platform::EnvironmentVariable(L"QUILL_CLEANUP_FIXTURE");
        SetEnvironmentVariableW(L"QUILL_TEST_SERVER", (fixture + L"/server").c_str());
        SetEnvironmentVariableW(L"QUILL_SIGNED_FILES", fixture.c_str());
        // Where only administrators can write: the publisher the installer must carry.
        ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, kInstallerPolicyKey, L"Publisher", REG_SZ, kPublisher,
                                  sizeof(kPublisher)),
                  ERROR_SUCCESS);
    }
    static void TearDownTestSuite() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstallerPolicyKey); }
    void SetUp() override { MakeMachineAndBackupsClean(); }
    void TearDown() override { MakeMachineAndBackupsClean(); }
};

} // namespace

// (a) Everything present, default ticks, a signed installer downloaded, started
// and counted down; afterwards the machine is clean.
TEST_F(CleanupRun, DefaultTicksCleanABrokenInstallationAndStartTheSignedInstaller)
{
    SeedBrokenInstallation();
    StartLauncherProcesses(UnsnarlerApp::IdleProgram(), L"");
    ASSERT_TRUE(ui::ProcessWithNameRuns(L"Agent.exe"));

    Unsnarler app(Server(L"/signed"));
    app.SetTicks(kDefaultTicks);
    app.RunCleanup();

    // One backup of each tree, named after the tree and the moment.
    const Lines backups = app.Backups();
    ASSERT_EQ(2u, backups.size());
    const std::wregex backupName(L".*\\\\HK(CU|LM) Blizzard Entertainment \\d{4}-\\d\\d-\\d\\d \\d{6}\\.reg");
    EXPECT_TRUE(std::regex_match(backups[0], backupName) && backups[0].find(L"\\HKCU ") != std::wstring::npos)
        << WideToUtf8(backups[0]);
    EXPECT_TRUE(std::regex_match(backups[1], backupName) && backups[1].find(L"\\HKLM ") != std::wstring::npos)
        << WideToUtf8(backups[1]);
    EXPECT_EQ(Joined(RunLines({KillLines({{L"Battle.net.exe", true}, {L"Agent.exe", true}}),
                               RegistryLines(true, backups), FolderLines(true), DownloadLines(L"  Download complete"),
                               LaunchLines()})),
              Joined(app.MemoLines()));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUserTree));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMachineTree));
    const std::vector<RSeededFolder> folders = SeededFolders();
    for (size_t i = 0; i < folders.size(); ++i) {
        const bool kept = i == Documents - Folder1;
        EXPECT_EQ(kept, FolderExists(folders[i].Path)) << WideToUtf8(folders[i].Path);
        EXPECT_EQ(!kept, TrashHolds(folders[i].Marker)) << WideToUtf8(folders[i].Path);
    }
    EXPECT_TRUE(FolderExists(SeededGameFolder()));
    EXPECT_FALSE(ui::ProcessWithNameRuns(L"Agent.exe"));
    EXPECT_FALSE(ui::ProcessWithNameRuns(L"Battle.net.exe"));
    EXPECT_TRUE(ui::ProcessWithNameRuns(L"Battle.net-Setup.exe"));
    EXPECT_TRUE(app.WaitForStatus(kCountdownOneSecond, 3s)) << WideToUtf8(app.Status());
    EXPECT_TRUE(app.ProgressVisible());

    // "Kill now" during the countdown ends the installer and leaves the countdown running.
    ASSERT_TRUE(ui::Click(app.Button(L"Kill now")));
    Lines killed = KillLines({{L"Battle.net-Setup.exe", true}});
    killed.pop_back(); // no step guard here, so no closing empty line
    EXPECT_TRUE(app.Ends(killed)) << WideToUtf8(app.Memo());
    EXPECT_FALSE(ui::ProcessWithNameRuns(L"Battle.net-Setup.exe"));
    EXPECT_TRUE(app.ProgressVisible());
    EXPECT_TRUE(app.WaitForStatus(
        L"Installer running... 14:56 remaining  \u2014  Click \"Kill now\" if stuck at 45%", 6s))
        << WideToUtf8(app.Status());
}

// (b) A clean machine: every step finds nothing to do.
TEST_F(CleanupRun, CleanMachineReportsEveryStepAsAlreadyClean)
{
    Unsnarler app(Server(L"/signed"));
    app.SetTicks(kDefaultTicks);
    app.RunCleanup();
    EXPECT_EQ(Joined(RunLines({KillLines({}), RegistryLines(false), FolderLines(false),
                          DownloadLines(L"  Download complete"), LaunchLines()})),
              Joined(app.MemoLines()));
}

// (c) Nothing ticked: the banner and the closing line, and nothing is touched.
TEST_F(CleanupRun, NothingTickedOnlyBannerAndClosingLine)
{
    SeedBrokenInstallation();
    Unsnarler app(Server(L"/signed"));
    app.SetTicks(kNoTicks);
    app.RunCleanup();
    EXPECT_EQ(Joined(RunLines({})), Joined(app.MemoLines()));
    EXPECT_TRUE(app.WaitForStatus(L"Ready."));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kUserTree));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kMachineTree));
    for (const RSeededFolder& folder : SeededFolders())
        EXPECT_TRUE(FolderExists(folder.Path));
}

// A launcher process that refuses to be ended (its security allows no
// termination): the kill step says so by name and ends the others.
TEST_F(CleanupRun, ProcessThatCannotBeEndedIsReportedAsFailed)
{
    const std::vector<unsigned long> ids = StartLauncherProcesses(UnsnarlerApp::IdleProgram(), L"");
    ASSERT_EQ(ids.size(), 2u); // Agent.exe, Battle.net.exe
    UnkillableProcess agent(ids[0]);

    Unsnarler app(Server(L"/missing"));
    app.SetTicks("10000000000000");
    app.RunCleanup();
    Lines kill = KillLines({{L"Battle.net.exe", true}});
    kill[2] = L"  FAILED to kill: Agent.exe";
    EXPECT_EQ(Joined(RunLines({kill})), Joined(app.MemoLines()));
    EXPECT_TRUE(ui::ProcessWithNameRuns(L"Agent.exe"));
    EXPECT_FALSE(ui::ProcessWithNameRuns(L"Battle.net.exe"));
}

// A folder that the Recycle Bin cannot take (there is none, or it refuses the
// folder) stays whole, every file of it in its place, and the step says why.
// A run that ends up deleting for good what it reports as sent to the Recycle
// Bin would lose a player's replays and saves.
TEST_F(CleanupRun, FolderTheRecycleBinCannotTakeStaysWholeAndTheStepSaysWhy)
{
    const struct {
        const char* name;
        bool noTrash;   // the trash's home is a plain file: no Recycle Bin at all
        bool immutable; // the folder itself refuses to move (a deletion could still empty its subfolders)
    } cases[] = {
        {"no Recycle Bin", true, false},
        {"the Recycle Bin refuses the folder", false, true},
    };
    const std::wstring notAFolder = L"not-a-folder";
    std::ofstream(std::filesystem::path(FixtureFolder(L"QUILL_SIGNED_FILES") + notAFolder)) << "a plain file";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeMachineAndBackupsClean();
        SeedBrokenInstallation();
        const RSeededFolder folder = SeededFolders()[0];
        ASSERT_TRUE(platform::CreateDirectories(folder.Path + L"\\Agent\\Logs\\deeper"));
        std::ofstream(std::filesystem::path(folder.Path + L"\\Agent\\Logs\\deeper\\agent-1.log")) << "a log";
        const std::map<std::wstring, std::string> before = FilesBelow(folder.Path);
        ASSERT_GE(before.size(), 3u);
        {
            std::unique_ptr<ImmutableFolder> locked;
            if (c.immutable)
                locked = std::make_unique<ImmutableFolder>(folder.Path);
            const std::wstring noTrash = platform::EnvironmentVariable(L"QUILL_SIGNED_FILES") + L"/" + notAFolder;
            Unsnarler app(Server(L"/missing"), c.noTrash ? noTrash : TrashUnixHome());
            app.SetTicks("00010000000000");
            app.RunCleanup();
            EXPECT_EQ(Joined(RunLines({FirstFolderFailedLines()})), Joined(app.MemoLines()));
        }
        EXPECT_EQ(before, FilesBelow(folder.Path));
        EXPECT_FALSE(TrashHolds(folder.Marker));
    }
}

// One run in which every kind of step fails: a process that cannot be ended,
// both registry trees (each a registry link to a key elsewhere, through which
// nothing is read or deleted; each step names its own), a folder that the
// Recycle Bin cannot take, a download with no older copy to fall back on.
// Each step says so and the run goes on to its end; what failed is still there.
TEST_F(CleanupRun, EveryKindOfStepFailingIsReportedAndTheRunGoesOn)
{
    SeedBrokenInstallation();
    const std::vector<unsigned long> ids = StartLauncherProcesses(UnsnarlerApp::IdleProgram(), L"");
    ASSERT_EQ(ids.size(), 2u); // Agent.exe, Battle.net.exe
    UnkillableProcess agent(ids[0]);
    RegDeleteTreeW(HKEY_CURRENT_USER, kUserTree);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kMachineTree);
    OutsideKey userElsewhere(HKEY_CURRENT_USER, L"Software\\UnsnarlerTests\\Elsewhere");
    OutsideKey machineElsewhere(HKEY_LOCAL_MACHINE, L"SOFTWARE\\UnsnarlerTests\\Elsewhere");
    TRegistryLink userLink(HKEY_CURRENT_USER, kUserTree, userElsewhere.Path());
    TRegistryLink machineLink(HKEY_LOCAL_MACHINE, kMachineTree, machineElsewhere.Path());
    const RSeededFolder folder = SeededFolders()[0];
    ImmutableFolder locked(folder.Path);

    Unsnarler app(Server(L"/missing"));
    app.SetTicks("11110000000011");
    app.RunCleanup();
    EXPECT_TRUE(app.Backups().empty());
    Lines kill = KillLines({{L"Battle.net.exe", true}});
    kill[2] = L"  FAILED to kill: Agent.exe";
    auto linkedTree = [](const std::wstring& heading, const std::wstring& tree, const std::wstring& target) {
        return Lines{heading, L"  Backup FAILED: The key " + tree + L" is a registry link to " + target +
                                  L": nothing is read or deleted through it",
                     L"  Not deleted", L""};
    };
    Lines registry = linkedTree(L"Deleting HKCU\\Software\\Blizzard Entertainment...",
                                L"HKEY_CURRENT_USER\\" + std::wstring(kUserTree),
                                TRegistryLink::Target(HKEY_CURRENT_USER, userElsewhere.Path()));
    const Lines machine = linkedTree(L"Deleting HKLM\\SOFTWARE\\WOW6432Node\\Blizzard Entertainment...",
                                     L"HKEY_LOCAL_MACHINE\\" + std::wstring(kMachineTree),
                                     TRegistryLink::Target(HKEY_LOCAL_MACHINE, machineElsewhere.Path()));
    registry.insert(registry.end(), machine.begin(), machine.end());
    EXPECT_EQ(Joined(RunLines({kill, registry, FirstFolderFailedLines(),
                               DownloadLines(L"  Download FAILED (HTTP HTTP error 404: Not Found)")})),
              Joined(app.MemoLines()));
    EXPECT_TRUE(app.WaitForStatus(L"Ready."));
    EXPECT_TRUE(ui::ProcessWithNameRuns(L"Agent.exe"));
    EXPECT_TRUE(userLink.Exists());
    EXPECT_TRUE(machineLink.Exists());
    EXPECT_TRUE(userElsewhere.Unchanged());
    EXPECT_TRUE(machineElsewhere.Unchanged());
    EXPECT_TRUE(FolderExists(folder.Path));
    EXPECT_FALSE(ui::ProcessWithNameRuns(L"Battle.net-Setup.exe"));
}

// (d) A 404 and no older copy: the failure line, no attempt to start anything.
TEST_F(CleanupRun, FailedDownloadWithoutOlderCopyStartsNothing)
{
    Unsnarler app(Server(L"/missing"));
    app.SetTicks("00000000000011");
    app.RunCleanup();
    EXPECT_EQ(Joined(RunLines({DownloadLines(L"  Download FAILED (HTTP HTTP error 404: Not Found)")})),
              Joined(app.MemoLines()));
    EXPECT_TRUE(app.WaitForStatus(L"Ready."));
    EXPECT_FALSE(app.ProgressVisible());
}

// A download limit in the INI file above the largest one taken: one line says
// so, and the largest one holds, for a declared length and for a body that
// never ends alike.
TEST_F(CleanupRun, DownloadLimitAboveTheLargestIsCappedWithALine)
{
    const std::wstring capped = L"  MaxDownloadMiB=2147483647 is above the limit of 128; the download stops at 128 MiB";
    const std::wstring tooLarge = L"  Download FAILED (HTTP Download error: The response body is larger than the limit "
                                  L"of 134217728 bytes)";
    for (const wchar_t* prefix : {L"/hostile/declared/4294967296", L"/hostile/endless"}) {
        SCOPED_TRACE(WideToUtf8(prefix));
        // 128 MiB through the emulated 32-bit HTTP client take minutes; there
        // the declared length shows the same limit.
        if (sizeof(void*) == 4 && std::wstring(prefix) == L"/hostile/endless") continue;
        DeleteFileW(InstallerCopy().c_str());
        Unsnarler app(Server(prefix));
        WritePrivateProfileStringW(L"Installer", L"MaxDownloadMiB", L"2147483647", app.IniFile().c_str());
        app.SetTicks("00000000000011");
        app.RunCleanup();
        Lines expected = RunLines({DownloadLines(tooLarge)});
        expected.insert(expected.begin() + 4, capped);
        EXPECT_EQ(Joined(expected), Joined(app.MemoLines()));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(InstallerCopy().c_str()));
    }
}

// A server that breaks the rules (tools/testserver.py, /hostile/...): one
// failure line with the client's error, the run ends, nothing is started.
// Damage that Wine's HTTP client does not report (a chunk cut short, a header
// line of 1 MB) brings a few bytes that are no signed installer: not started.
TEST_F(CleanupRun, HostileServerGivesOneFailureLineAndStartsNothing)
{
    const struct {
        const wchar_t* prefix;
        const char* error; // a regular expression for the worker's error text
        bool mayComplete;  // the client may take the answer as a whole body of a few bytes
    } cases[] = {
        {L"/hostile/shorter-body", "Download error: The connection ended after 1000 of 100000 bytes", false},
        // Cut at the declared length, or refused when the client read on.
        {L"/hostile/longer-body", "Download error: The server sent more than the 1000 bytes it declared", true},
        {L"/hostile/redirect-loop", "Download error: .+|HTTP error 302: Found", false},
        // Refused on the declared length at once (the server then stays silent).
        {L"/hostile/declared/4294967296", "Download error: The response body is larger than the limit of \\d+ bytes",
         false},
        // Damage that Wine's client may take for the end of the body.
        {L"/hostile/short-chunk", "Download error: .+", true},
        {L"/hostile/huge-header", "Download error: .+", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.prefix));
        // A case the client took as complete leaves its few bytes as the
        // installer copy, which a later failed download would fall back on.
        DeleteFileW(InstallerCopy().c_str());
        Unsnarler app(Server(c.prefix));
        app.SetTicks("00000000000011");
        app.RunCleanup();
        const Lines lines = app.MemoLines();
        const bool completed = lines.size() > 4 && lines[4] == L"  Download complete";
        ASSERT_TRUE(!completed || c.mayComplete) << WideToUtf8(app.Memo());
        if (!completed) {
            const std::wstring failed = L"  Download FAILED (HTTP ";
            const auto line = std::find_if(lines.begin(), lines.end(),
                                           [&](const std::wstring& l) { return l.starts_with(failed); });
            ASSERT_NE(line, lines.end()) << WideToUtf8(app.Memo());
            const std::string error = WideToUtf8(line->substr(failed.size(), line->size() - failed.size() - 1));
            EXPECT_TRUE(std::regex_match(error, std::regex(c.error))) << error;
            EXPECT_EQ(Joined(RunLines({DownloadLines(*line)})), Joined(lines));
        }
        else {
            // The refusal's reason is the signature check's own text.
            const std::wstring refused = L"Installer NOT started: its signature cannot be trusted. ";
            ASSERT_GT(lines.size(), 6u) << WideToUtf8(app.Memo());
            EXPECT_EQ(0u, lines[6].rfind(refused, 0)) << WideToUtf8(app.Memo());
            EXPECT_EQ(Joined(RunLines({DownloadLines(L"  Download complete"), {lines[6], L""}})), Joined(lines));
        }
        EXPECT_TRUE(app.WaitForStatus(L"Ready."));
        EXPECT_FALSE(ui::ProcessWithNameRuns(L"Battle.net-Setup.exe"));
    }
}

// A server setting that is no web address: the run reports it and ends instead
// of staying busy.
TEST_F(CleanupRun, UnusableServerSettingEndsTheRunWithAnError)
{
    Unsnarler app(L"ftp://127.0.0.1");
    app.SetTicks("00000000000011");
    app.RunCleanup();
    Lines expected = DownloadLines(
        L"  ERROR: Invalid URL address. The URL must start with 'http://' or 'https://'.");
    EXPECT_EQ(Joined(RunLines({expected})), Joined(app.MemoLines()));
    EXPECT_TRUE(app.WaitForStatus(L"Ready."));
}

// (e) The seven-day rule, and a copy whose signature does not verify is never
// "recent". The server has no installer, so a download shows as a failure and
// the older copy is what gets started (or refused).
TEST_F(CleanupRun, RecentSignedCopyIsReusedOlderOrUntrustedCopyIsDownloadedAgain)
{
    struct Case {
        const char* name;
        const wchar_t* kind;
        int ageHours;
        bool reused;
    } cases[] = {
        {"signed, 6 days 23 hours", L"signed", 6 * 24 + 23, true},
        {"signed, 7 days", L"signed", 7 * 24, false},
        {"signed, 1 day in the future", L"signed", -24, true},
        {"unsigned, 1 hour", L"unsigned", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeMachineAndBackupsClean();
        PlaceInstallerCopy(c.kind, c.ageHours);
        Unsnarler app(Server(L"/missing"));
        app.SetTicks("00000000000011");
        app.RunCleanup();
        const Lines memo = app.MemoLines();
        if (c.reused) {
            EXPECT_EQ(Joined(RunLines({ReuseLines(), LaunchLines()})), Joined(memo));
        } else {
            const Lines failed = DownloadLines(L"  Download FAILED (HTTP HTTP error 404: Not Found)");
            ASSERT_GE(memo.size(), 2 + failed.size());
            EXPECT_EQ(Joined(failed), Joined(Lines(memo.begin() + 2, memo.begin() + 2 + failed.size())));
        }
        KillLeftovers();
    }
}

// Only a file signed by the configured publisher is started; anything else is
// refused with one line and no countdown.
TEST_F(CleanupRun, InstallerIsStartedOnlyWhenSignedByTheExpectedPublisher)
{
    for (const wchar_t* kind : {L"unsigned", L"tampered", L"other"}) {
        SCOPED_TRACE(WideToUtf8(kind));
        MakeMachineAndBackupsClean();
        Unsnarler app(Server((L"/" + std::wstring(kind)).c_str()));
        app.SetTicks("00000000000011");
        app.RunCleanup();
        const Lines memo = app.MemoLines();
        ASSERT_EQ(9u, memo.size()) << WideToUtf8(app.Memo());
        EXPECT_EQ(Joined(DownloadLines(L"  Download complete")), Joined(Lines(memo.begin() + 2, memo.begin() + 6)));
        EXPECT_EQ(0u, memo[6].rfind(L"Installer NOT started: its signature cannot be trusted. ", 0))
            << WideToUtf8(memo[6]);
        EXPECT_GT(memo[6].size(), 57u);
        EXPECT_EQ(L"", memo[7]);
        EXPECT_EQ(kComplete, memo[8]);
        EXPECT_TRUE(app.WaitForStatus(L"Ready."));
        EXPECT_FALSE(app.ProgressVisible());
        EXPECT_FALSE(ui::ProcessWithNameRuns(L"Battle.net-Setup.exe"));
    }
}

// "Run downloaded installer" alone starts the copy whatever its age, and says
// so when there is none.
TEST_F(CleanupRun, RunWithoutDownloadStartsAnyCopyOrSaysItIsMissing)
{
    {
        Unsnarler app(Server(L"/missing"));
        app.SetTicks("00000000000001");
        app.RunCleanup();
        EXPECT_EQ(Joined(RunLines({{L"Cannot run installer: file not found at " + InstallerCopy(), L""}})),
                  Joined(app.MemoLines()));
    }
    PlaceInstallerCopy(L"signed", 30 * 24);
    Unsnarler app(Server(L"/missing"));
    app.SetTicks("00000000000001");
    app.RunCleanup();
    EXPECT_EQ(Joined(RunLines({LaunchLines()})), Joined(app.MemoLines()));
}

// A close during the download is refused and the run completes; a close during
// the countdown goes through.
TEST_F(CleanupRun, CloseIsRefusedDuringTheDownloadAndAcceptedDuringTheCountdown)
{
    Unsnarler app(Server(L"/slow/3000/signed"));
    app.SetTicks("00000000000011");
    ASSERT_TRUE(ui::Click(app.Button(L"CLEAN && REINSTALL")));
    ASSERT_TRUE(ui::WaitUntil([&] { return app.Ends({L"  Save to: " + InstallerCopy()}); }, 5s));
    ui::Close(app.Window());
    ASSERT_TRUE(ui::WaitUntil([&] { return app.Ends({L"Please wait for the current operation to finish."}); }, 5s));
    EXPECT_EQ(L"Working...", app.Status());
    ASSERT_TRUE(app.WaitForRunEnd());
    Lines expected = RunLines({DownloadLines(L"  Download complete"), LaunchLines()});
    expected.insert(expected.begin() + 4, L"Please wait for the current operation to finish.");
    EXPECT_EQ(Joined(expected), Joined(app.MemoLines()));
    ASSERT_TRUE(app.ProgressVisible());

    ui::Close(app.Window());
    EXPECT_TRUE(app.Process().WaitForExit(10s));
    // The installer settings are in the INI file for the user to find; the
    // values the user wrote stay.
    const std::string ini = ReadFileBytes(app.IniFile());
    EXPECT_NE(std::string::npos, ini.find("Server=" + WideToUtf8(Server(L"/slow/3000/signed")))) << ini;
    EXPECT_NE(std::string::npos, ini.find("MaxDownloadMiB=64")) << ini;
}

// The countdown to zero, through the test hook that shortens the timer's period.
TEST_F(CleanupRun, CountdownReachingZeroStopsHidesTheBarAndSaysSo)
{
    PlaceInstallerCopy(L"signed", 1);
    SetEnvironmentVariableW(L"UNSNARLER_TEST_COUNTDOWN_INTERVAL_MS", L"10");
    Unsnarler app(Server(L"/missing"));
    SetEnvironmentVariableW(L"UNSNARLER_TEST_COUNTDOWN_INTERVAL_MS", nullptr);
    app.SetTicks("00000000000001");
    app.RunCleanup();
    // Minimized while the installer runs, as a player who waits might: the
    // window draws none of the 900 status lines, each of which takes the
    // emulator of the 32-bit tests about a tenth of a second. The bar's
    // visibility is its own and its parent's style, minimized or not.
    ShowWindow(app.Window(), SW_MINIMIZE);
    ASSERT_TRUE(app.WaitForStatus(kCountdownOver, 45s)) << WideToUtf8(app.Status());
    Lines expected = RunLines({LaunchLines()});
    expected.insert(expected.end(), {L"", L">>> 15 minutes elapsed. The installer should be finished by now.",
                                     L"    If still stuck at 45%, click \"Kill now\" to kill Agent.exe, then "
                                     L"restart the installer."});
    EXPECT_EQ(Joined(expected), Joined(app.MemoLines()));
    EXPECT_FALSE(app.ProgressVisible());
    Sleep(300); // the timer is off: nothing more arrives
    EXPECT_EQ(Joined(expected), Joined(app.MemoLines()));
}

// The WMI step against stand-ins for the system tools in the prefix's system
// folder; one set of fixture scripts fails the reset for a missing library.
// Programs of the tools' names planted beside the program, first on PATH and
// as %windir% never run: every tool comes from the system folder.
TEST_F(CleanupRun, WmiResetLogsEachOutputAndRepairsOnlyOnTheMissingLibraryError)
{
    InstallSystemToolStandIns();
    const std::wstring fixtures = TestProgramFolder() + L"fixtures\\";
    const std::wstring scratch = MakeTempFolder(L"wmi");
    const std::wstring callLog = scratch + L"calls.txt";
    const std::wstring marker = scratch + L"started.txt";
    const Lines planted = {L"cmd.exe", L"sc.exe", L"net.exe", L"taskkill.exe", L"winmgmt.exe", L"regsvr32.exe",
                           L"mofcomp.exe"};
    const std::wstring savedPath = platform::EnvironmentVariable(L"PATH");
    const std::wstring savedWindir = platform::EnvironmentVariable(L"windir");
    struct Case {
        const char* name;
        std::wstring path;
        Lines resetOutput;
        bool repaired;
    } cases[] = {
        {"reset works", fixtures + L"wmi", {L"  WMI repository has been reset"}, false},
        {"reset misses a library", fixtures + L"wmi-missing-dll;" + fixtures + L"wmi",
         {L"  WMI repository reset failed", L"Error code:     0x8007007E", L"Facility:       Win32",
          L"Description:    The specified module could not be found."},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(callLog.c_str());
        DeleteFileW(marker.c_str());
        // %windir% a folder of the user's, with the tools and a WMI folder of
        // its own, and its folders first on PATH: neither may steer the step.
        const std::wstring userWindows = MakeTempFolder(L"windir");
        const std::wstring userSystem = userWindows + L"system32\\";
        CreateDirectoryW(userSystem.c_str(), nullptr);
        CreateDirectoryW((userSystem + L"wbem").c_str(), nullptr);
        ASSERT_TRUE(CopyFileTo(SystemToolStandInProgram(), userSystem + L"wbem\\planted.dll"));
        for (const std::wstring& name : planted)
            ASSERT_TRUE(CopyFileTo(SystemToolStandInProgram(), userSystem + name));
        SetEnvironmentVariableW(L"WMI_FIXTURE_PATH", c.path.c_str());
        SetEnvironmentVariableW(L"WMI_FIXTURE_LOG", callLog.c_str());
        SetEnvironmentVariableW(L"STANDIN_MARKER", marker.c_str());
        SetEnvironmentVariableW(L"windir", userWindows.c_str());
        SetEnvironmentVariableW(L"PATH", (userSystem + L";" + savedPath).c_str());
        Unsnarler app(Server(L"/missing"), TrashUnixHome(), planted);
        SetEnvironmentVariableW(L"windir", savedWindir.c_str());
        SetEnvironmentVariableW(L"WMI_FIXTURE_PATH", nullptr);
        SetEnvironmentVariableW(L"WMI_FIXTURE_LOG", nullptr);
        SetEnvironmentVariableW(L"STANDIN_MARKER", nullptr);
        SetEnvironmentVariableW(L"PATH", savedPath.c_str());
        app.SetTicks("00000000000100");
        app.RunCleanup();

        Lines wmi{L"Resetting WMI repository...",
                  L"  Force-stopping TinyWall (if running)...",
                  L"  [SC] ChangeServiceConfig SUCCESS",
                  L"  ", // taskkill's stand-in prints nothing
                  L"  Stopping WMI service...",
                  L"  The Windows Management Instrumentation service was stopped successfully.",
                  L"  Running: winmgmt /salvagerepository",
                  L"  WMI repository is consistent",
                  L"  Running: winmgmt /resetrepository"};
        wmi.insert(wmi.end(), c.resetOutput.begin(), c.resetOutput.end());
        if (c.repaired)
            wmi.insert(wmi.end(), {L"  Reset failed with missing DLL error. Recompiling MOF files...",
                                   L"  Re-registered DLLs", L"  Recompiled MOF files"});
        wmi.insert(wmi.end(), {L"  Restarting WMI service...",
                               L"  The Windows Management Instrumentation service was started successfully.",
                               L"  Re-enabling TinyWall...", L"  [SC] ChangeServiceConfig SUCCESS",
                               L"  The service name is invalid.",
                               L"  TIP: If WMI reset still fails, boot into Safe Mode and run this step there.",
                               L""});
        EXPECT_EQ(Joined(RunLines({wmi})), Joined(app.MemoLines()));

        // The tools were called with the fixed command lines, in order; the
        // repair re-registered the WMI folder's libraries one by one.
        const std::string calls = ReadFileBytes(callLog);
        std::string expectedCalls = "sc config TinyWall start= disabled\r\n"
                                    "taskkill /F /FI \"SERVICES eq TinyWall\"\r\n"
                                    "net stop winmgmt /y\r\n"
                                    "winmgmt /salvagerepository\r\n"
                                    "winmgmt /resetrepository\r\n";
        EXPECT_EQ(0u, calls.rfind(expectedCalls, 0)) << calls;
        EXPECT_EQ(c.repaired, calls.find("regsvr32 /s ") != std::string::npos) << calls;
        EXPECT_NE(std::string::npos, calls.find("net start winmgmt\r\nsc config TinyWall start= auto\r\n"
                                                "net start TinyWall\r\n"))
            << calls;
        // Only the system's WMI folder is re-registered, never one that
        // %windir% names.
        EXPECT_EQ(std::string::npos, calls.find("planted.dll")) << calls;

        // Every tool that started is the system folder's; nothing planted ran.
        const std::string bytes = ReadFileBytes(marker);
        const Lines started = ui::SplitLines(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                                                          bytes.size() / sizeof(wchar_t)));
        EXPECT_GE(started.size(), 8u);
        const std::wstring system = SystemFolderOfThisProcess();
        for (const std::wstring& program : started)
            EXPECT_EQ(0, _wcsnicmp(program.c_str(), system.c_str(), system.size())) << WideToUtf8(program);
    }
}

// ---- the registry backup before each registry step ---------------------------

namespace {

// Key path below the tree ("" for the tree itself) -> value name -> type and bytes.
using TTreeSnapshot = std::map<std::wstring, std::map<std::wstring, std::pair<DWORD, std::string>>>;

// Every key, name, type and byte of the tree. Keys wait in a list, not on the
// call stack: the tree may be a thousand levels deep.
TTreeSnapshot Snapshot(HKEY root, const std::wstring& tree)
{
    TTreeSnapshot snapshot;
    std::vector<std::wstring> pending{L""};
    while (!pending.empty()) {
        const std::wstring path = pending.back();
        pending.pop_back();
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, (tree + path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot open " << WideToUtf8(tree + path);
            continue;
        }
        auto& values = snapshot[path];
        std::wstring name(16384, L'\0');
        std::vector<BYTE> data(1 << 16);
        for (DWORD i = 0;; ++i) {
            DWORD nameChars = static_cast<DWORD>(name.size()), size = static_cast<DWORD>(data.size()), type = 0;
            if (RegEnumValueW(key, i, name.data(), &nameChars, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
                break;
            values[std::wstring(name.data(), nameChars)] = {type, std::string(data.begin(), data.begin() + size)};
        }
        wchar_t child[256];
        for (DWORD i = 0;; ++i) {
            DWORD chars = 256;
            if (RegEnumKeyExW(key, i, child, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            pending.push_back(path + L"\\" + std::wstring(child, chars));
        }
        RegCloseKey(key);
    }
    return snapshot;
}

// The first difference between two snapshots, or empty when they are the same.
std::string FirstDifference(const TTreeSnapshot& before, const TTreeSnapshot& after)
{
    for (const auto& [path, values] : before) {
        const auto found = after.find(path);
        if (found == after.end())
            return "key missing: " + WideToUtf8(path);
        for (const auto& [name, value] : values) {
            const auto other = found->second.find(name);
            if (other == found->second.end())
                return "value missing: " + WideToUtf8(path) + " \"" + WideToUtf8(name) + "\"";
            if (other->second != value)
                return "value differs: " + WideToUtf8(path) + " \"" + WideToUtf8(name) + "\"";
        }
        if (found->second.size() != values.size())
            return "extra values in " + WideToUtf8(path);
    }
    return after.size() == before.size() ? std::string() : "extra keys";
}

HKEY CreateKey(HKEY parent, const std::wstring& name)
{
    HKEY key = nullptr;
    const LSTATUS status =
        RegCreateKeyExW(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return status == ERROR_SUCCESS ? key : nullptr;
}

// Sets a value to exactly these bytes. Non-zero bytes follow them: the system
// adds a terminating zero to a string value whose bytes are followed by one.
void SetValue(HKEY key, const std::wstring& name, DWORD type, const std::string& bytes)
{
    const std::string guarded = bytes + "\x7f\x7f";
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(guarded.data()),
                                            static_cast<DWORD>(bytes.size())))
        << WideToUtf8(name);
}

// The bytes of a text, with the terminating zero that programs store.
std::string TextBytes(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

// The current user's Blizzard tree as a backup must give it back: every value
// type, the values that only hex keeps (no terminating zero, an inner zero, a
// line break, a DWORD of the wrong size), names with every character the file
// format escapes or could trip over, an empty key, a key 40 levels deep and a
// key with 10 000 values.
void SeedAwkwardTree()
{
    HKEY top = CreateKey(HKEY_CURRENT_USER, kUserTree);
    ASSERT_NE(top, nullptr);
    std::string binary;
    for (int i = 0; i < 300; ++i)
        binary += static_cast<char>(i);
    const struct {
        const wchar_t* Name;
        DWORD Type;
        std::string Bytes;
    } values[] = {
        {L"", REG_SZ, TextBytes(L"the default value")},
        {L"String", REG_SZ, TextBytes(L"C:\\Program Files (x86)\\Battle.net\\")},
        {L"Empty string", REG_SZ, TextBytes(L"")},
        {L"Zero bytes", REG_SZ, ""},
        {L"Unterminated", REG_SZ, std::string("a\0b\0", 4)},
        {L"Inner zero", REG_SZ, TextBytes(std::wstring(L"a\0b", 3))},
        {L"Line breaks", REG_SZ, TextBytes(L"one\r\ntwo\nthree")},
        {L"Expand", REG_EXPAND_SZ, TextBytes(L"%LOCALAPPDATA%\\Blizzard Entertainment")},
        {L"Multi", REG_MULTI_SZ, TextBytes(std::wstring(L"one\0two\0", 8))},
        {L"Binary", REG_BINARY, binary},
        {L"Empty binary", REG_BINARY, ""},
        {L"Dword", REG_DWORD, std::string("\x2a\0\0\x80", 4)},
        {L"Short dword", REG_DWORD, std::string("\x01", 1)},
        {L"Big-endian", REG_DWORD_BIG_ENDIAN, std::string("\0\0\0\x2a", 4)},
        {L"Qword", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {L"None", REG_NONE, ""},
        {L"None with data", REG_NONE, "\x01\x02"},
        {L"Link", REG_LINK, TextBytes(L"\\Registry\\Machine\\Software")},
        {L"Resource list", REG_RESOURCE_LIST, binary.substr(0, 40)},
        {L"Full resource descriptor", REG_FULL_RESOURCE_DESCRIPTOR, binary.substr(40, 40)},
        {L"Requirements list", REG_RESOURCE_REQUIREMENTS_LIST, binary.substr(80, 40)},
        {L"Custom type", 0x7fff0001, "\xff\x00\x7f"},
    };
    for (const auto& v : values)
        SetValue(top, v.Name, v.Type, v.Bytes);
    // Names (and string data) with what the file escapes or could misread.
    for (const wchar_t* name : {L"\"quoted\"", L"back\\slash\\", L"a=b", L"=", L"@", L"[brackets]", L";semicolon",
                                L"  blanks  ", L"\\\"", L"hex:00", L"dword:1", L"tab\there",
                                L"Gr\u00fc\u00dfe \u00e9\u00e8 \u65e5\u672c\u8a9e \U0001F3AE"})
        SetValue(top, name, REG_SZ, TextBytes(name));
    RegCloseKey(CreateKey(top, L"Empty key"));
    for (const wchar_t* name : {L"Key \"quoted\"", L"a=b [c] @", L";semi ", L"Gr\u00fc\u00dfe \u65e5\u672c",
                                L" blanks ", L"[bracketed]"}) {
        HKEY key = CreateKey(top, name);
        ASSERT_NE(key, nullptr) << WideToUtf8(name);
        SetValue(key, name, REG_SZ, TextBytes(name));
        RegCloseKey(key);
    }
    // 40 levels, one value on each.
    HKEY level = CreateKey(top, L"Deep");
    for (int depth = 1; depth <= 40 && level; ++depth) {
        HKEY next = CreateKey(level, L"Level " + std::to_wstring(depth));
        RegCloseKey(level);
        level = next;
        SetValue(level, L"Depth", REG_DWORD, std::string(reinterpret_cast<const char*>(&depth), 4));
    }
    ASSERT_NE(level, nullptr);
    RegCloseKey(level);
    // 10 000 values in one key, of three types.
    HKEY many = CreateKey(top, L"Many");
    for (int i = 0; i < 10000; ++i) {
        wchar_t name[32];
        std::swprintf(name, 32, L"Value %05d", i);
        const std::string number(reinterpret_cast<const char*>(&i), 4);
        SetValue(many, name, i % 3 == 0 ? REG_SZ : i % 3 == 1 ? REG_DWORD : REG_BINARY,
                 i % 3 == 0 ? TextBytes(name) : number);
    }
    RegCloseKey(many);
    RegCloseKey(top);
}

// A chain of keys Levels deep below the current user's Blizzard tree, built
// level by level (the registry creates only so many levels in one call).
// Returns how deep the registry let it go.
int SeedDeepChain(int levels)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, std::wstring(kUserTree) + L"\\Abyss");
    int depth = 0;
    while (key && depth < levels) {
        HKEY next = CreateKey(key, L"d");
        RegCloseKey(key);
        key = next;
        depth += key ? 1 : 0;
    }
    if (key)
        RegCloseKey(key);
    return depth;
}

// What a player does to take a backup back: Windows' own `reg import`.
void ImportBackup(const std::wstring& file)
{
    ui::Process reg = ui::Process::Start(L"C:\\windows\\system32\\reg.exe", L"import \"" + file + L"\"", L"C:\\");
    uint32_t code = 1;
    ASSERT_TRUE(reg.WaitForExit(60s, &code));
    EXPECT_EQ(0u, code);
}

} // namespace

// The backup holds the whole tree: deleted by a run, imported with `reg
// import`, every key, name, type and byte is back. The run's deletion and the
// backup walk a thousand levels without running out of stack.
TEST_F(CleanupRun, RegistryBackupGivesBackTheExactTreeThroughRegImport)
{
    SeedAwkwardTree();
    const int depth = SeedDeepChain(1000);
    EXPECT_GE(depth, 512) << "the registry let the chain go only this deep";
    RecordProperty("depth", depth);
    const TTreeSnapshot before = Snapshot(HKEY_CURRENT_USER, kUserTree);
    ASSERT_EQ(before.size(), 1u + 1 + 6 + 41 + 1 + 1 + static_cast<size_t>(depth));

    Unsnarler app(Server(L"/missing"));
    app.SetTicks("01000000000000");
    app.RunCleanup();
    const Lines backups = app.Backups();
    ASSERT_EQ(1u, backups.size());
    EXPECT_EQ(Joined(RunLines({{L"Deleting HKCU\\Software\\Blizzard Entertainment...", L"  Backup: " + backups[0],
                                L"  Deleted successfully", L""}})),
              Joined(app.MemoLines()));
    ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, kUserTree));

    ImportBackup(backups[0]);
    // Every byte is back but for one thing no import can do: the system gives
    // a string value set without its terminating zero one (the file keeps the
    // bytes exactly, as hex(1)).
    TTreeSnapshot expected = before;
    expected[L""][L"Unterminated"].second += std::string(2, '\0');
    EXPECT_EQ("", FirstDifference(expected, Snapshot(HKEY_CURRENT_USER, kUserTree)));
}

// A tree that cannot be saved whole is not deleted: the reason, "Not deleted",
// and the run goes on with the next step.
TEST_F(CleanupRun, TreeWhoseBackupFailsIsNotDeletedAndTheRunGoesOn)
{
    const std::wstring userTree = L"HKEY_CURRENT_USER\\Software\\Blizzard Entertainment";
    const struct {
        const char* name;
        bool blockBackups;  // a file named "Backups" where the folder must go
        bool lineBreakName; // a value name the file format cannot hold
    } cases[] = {
        {"no folder for backups", true, false},
        {"a value name with a line break", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeMachineAndBackupsClean();
        SeedBrokenInstallation();
        if (c.lineBreakName) {
            HKEY key = CreateKey(HKEY_CURRENT_USER, kUserTree);
            SetValue(key, L"two\nlines", REG_SZ, TextBytes(L"x"));
            RegCloseKey(key);
        }
        Unsnarler app(Server(L"/missing"));
        if (c.blockBackups) {
            CreateDirectoryW(WorkFolder().c_str(), nullptr);
            std::ofstream(std::filesystem::path(WorkFolder() + L"Backups")) << "not a folder";
        }
        app.SetTicks("01100000000000");
        app.RunCleanup();

        const Lines lines = app.MemoLines();
        ASSERT_GE(lines.size(), 11u) << WideToUtf8(app.Memo());
        const std::wstring failed = L"  Backup FAILED: ";
        const std::wstring reason = c.blockBackups
                                        ? L"Cannot create the folder " + BackupFolder() + L": "
                                        : L"A value name in the key " + userTree +
                                              L" has a line break, which a .reg file cannot hold";
        EXPECT_EQ(L"Deleting HKCU\\Software\\Blizzard Entertainment...", lines[2]);
        EXPECT_EQ(0u, lines[3].rfind(failed + reason, 0)) << WideToUtf8(lines[3]);
        EXPECT_EQ(c.lineBreakName, lines[3] == failed + reason) << "the reason is complete";
        EXPECT_EQ(L"  Not deleted", lines[4]);
        EXPECT_EQ(L"", lines[5]);
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kUserTree));

        // The machine's tree, the next step, has a backup of its own to make.
        EXPECT_EQ(L"Deleting HKLM\\SOFTWARE\\WOW6432Node\\Blizzard Entertainment...", lines[6]);
        if (c.blockBackups) {
            EXPECT_EQ(0u, lines[7].rfind(failed + reason, 0)) << WideToUtf8(lines[7]);
            EXPECT_EQ(Joined({L"  Not deleted", L"", kComplete}), Joined(Lines(lines.begin() + 8, lines.end())));
            EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kMachineTree));
            EXPECT_TRUE(app.Backups().empty());
        } else {
            const Lines backups = app.Backups();
            ASSERT_EQ(1u, backups.size());
            EXPECT_EQ(Joined({L"  Backup: " + backups[0], L"  Deleted successfully", L"", kComplete}),
                      Joined(Lines(lines.begin() + 7, lines.end())));
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMachineTree));
        }
    }
}

// ---- places that a program without administrator rights controls ---------------

// Links planted in the user's places from the Linux side, as any program of
// the user can: at the per-user folders' own names and on the way (the
// documents folder a link to a folder that holds "StarCraft II"), and an
// %APPDATA% outside the user's profile. The steps touch nothing through them,
// every file they lead to stays, and each step says why.
TEST_F(CleanupRun, FolderStepsNeverActThroughALinkOrOutsideTheProfile)
{
    const std::wstring victims = MakeTempFolder(L"victims");
    const std::wstring profile = platform::EnvironmentVariable(L"USERPROFILE");
    const std::vector<RSeededFolder> folders = SeededFolders();
    auto stepLines = [&](const std::map<size_t, std::wstring>& refused) {
        Lines lines;
        for (size_t i = 0; i < folders.size(); ++i) {
            const auto reason = refused.find(i);
            lines.insert(lines.end(), {L"Deleting " + std::wstring(kFolderLabels[i]) + L"...",
                                       L"  Path: " + folders[i].Path,
                                       reason == refused.end() ? L"  Folder not found (already clean)"
                                                               : L"  FAILED to delete: " + reason->second,
                                       L""});
        }
        return lines;
    };
    {
        TFolderLinkTrap trap(victims);
        const auto before = FilesBelow(victims);
        ASSERT_EQ(3u, before.size());
        Unsnarler app(Server(L"/missing"));
        app.SetTicks("00011111111000");
        app.RunCleanup();
        const std::wstring link = L" is a link to another folder";
        EXPECT_EQ(Joined(RunLines({stepLines({{4, TFolderLinkTrap::LocalAppDataLink() + link},
                                              {5, TFolderLinkTrap::AppDataLink() + link},
                                              {6, TFolderLinkTrap::DocumentsLink() + link}})})),
                  Joined(app.MemoLines()));
        EXPECT_EQ(before, FilesBelow(victims));
    }
    {
        // %APPDATA% names a folder of the user's choice, outside the profile
        // (the temporary folder is inside it).
        const std::wstring elsewhere = L"C:\\Unsnarler test elsewhere";
        CreateDirectoryW(elsewhere.c_str(), nullptr);
        CreateDirectoryW((elsewhere + L"\\Battle.net").c_str(), nullptr);
        std::ofstream(std::filesystem::path(elsewhere + L"\\Battle.net\\kept.txt")) << "kept";
        const std::wstring savedAppData = platform::EnvironmentVariable(L"APPDATA");
        SetEnvironmentVariableW(L"APPDATA", elsewhere.c_str());
        Unsnarler app(Server(L"/missing"));
        SetEnvironmentVariableW(L"APPDATA", savedAppData.c_str());
        app.SetTicks("00000000100000");
        app.RunCleanup();
        EXPECT_EQ(Joined(RunLines({{L"Deleting AppData\\Roaming\\Battle.net...",
                                    L"  Path: " + elsewhere + L"\\Battle.net",
                                    L"  FAILED to delete: the folder is not inside your profile folder " + profile,
                                    L""}})),
                  Joined(app.MemoLines()));
        EXPECT_EQ("kept", ReadFileBytes(elsewhere + L"\\Battle.net\\kept.txt"));
        RemoveTree(elsewhere + L"\\");
    }
    RemoveTree(victims);
}

// Links that a program of the user planted where a run used to write: the
// installer's name in TEMP (to a file) and "Backups" in the data folder (to a
// folder). What they point at stays as it was; the installer and the backups
// go to the working folder.
TEST_F(CleanupRun, LinksPlantedInTheUsersPlacesAreNeverWrittenThrough)
{
    SeedBrokenInstallation();
    const std::wstring victims = MakeTempFolder(L"victims");
    const std::wstring victimFile = victims + L"precious.txt";
    const std::wstring victimFolder = victims + L"folder";
    testsupport::WriteBytes(victimFile, "precious");
    CreateDirectoryW(victimFolder.c_str(), nullptr);
    const std::wstring userInstaller = platform::EnvironmentVariable(L"TEMP") + L"\\Battle.net-Setup.exe";
    DeleteFileW(userInstaller.c_str());
    testsupport::PlantLink(userInstaller, victimFile);
    {
        Unsnarler app(Server(L"/signed"));
        testsupport::PlantLink(app.Folder() + L"Backups", victimFolder);
        app.SetTicks("01100000000010");
        app.RunCleanup();
        testsupport::RemoveLink(app.Folder() + L"Backups");
        EXPECT_EQ(testsupport::ReadBytes(victimFile), "precious");
        EXPECT_TRUE(platform::ListFolder(victimFolder).empty());
        const Lines backups = app.Backups();
        ASSERT_EQ(2u, backups.size()) << WideToUtf8(app.Memo());
        EXPECT_EQ(Joined(RunLines({RegistryLines(true, backups), DownloadLines(L"  Download complete")})),
                  Joined(app.MemoLines()));
    }
    EXPECT_EQ(ReadFileBytes(InstallerCopy()), ReadFileBytes(FixtureFolder(L"QUILL_SIGNED_FILES") + L"signed.exe"));
    testsupport::RemoveLink(userInstaller);
    RemoveTree(victims);
}

// The installer is started with administrator rights: a plain-HTTP server
// address ends the download step with one line, and no request is made.
TEST_F(CleanupRun, PlainHttpServerAddressGivesOneLineAndNoRequest)
{
    const std::string before = ServerLog();
    Unsnarler app(HttpUrl(L"/signed"));
    app.SetTicks("00000000000011");
    app.RunCleanup();
    EXPECT_EQ(Joined(RunLines({{L"Downloading Battle.net installer...", L"  Save to: " + InstallerCopy(),
                                L"  ERROR: The installer server must be an https:// address: " + HttpUrl(L"/signed"),
                                L""}})),
              Joined(app.MemoLines()));
    EXPECT_EQ(ServerLog(), before);
    EXPECT_FALSE(platform::FileExists(InstallerCopy()));
}

// With administrator rights (every program has them under Wine) only the
// machine's own roots vouch for the installer: a CA that the user's Root store
// alone holds, as any program of the user could put there, vouches neither for
// the server nor for a signature with the publisher's name. One line each, and
// nothing is started.
TEST_F(CleanupRun, RootsThatOnlyTheUserTrustsVouchForNothing)
{
    {
        Unsnarler app(UserRootUrl(L"/signed"));
        app.SetTicks("00000000000011");
        app.RunCleanup();
        EXPECT_EQ(Joined(RunLines({DownloadLines(L"  Download FAILED (HTTP Download error: The server has no "
                                                 L"certificate that chains to a root certificate trusted by this "
                                                 L"computer)")})),
                  Joined(app.MemoLines()));
        EXPECT_TRUE(app.WaitForStatus(L"Ready."));
        EXPECT_FALSE(platform::FileExists(InstallerCopy()));
    }
    {
        Unsnarler app(Server(L"/userroot"));
        app.SetTicks("00000000000011");
        app.RunCleanup();
        EXPECT_EQ(Joined(RunLines({DownloadLines(L"  Download complete"),
                                   {L"Installer NOT started: its signature cannot be trusted. The signing "
                                    L"certificate does not chain to a root certificate trusted by this computer.",
                                    L""}})),
                  Joined(app.MemoLines()));
        EXPECT_TRUE(app.WaitForStatus(L"Ready."));
        EXPECT_FALSE(app.ProgressVisible());
        EXPECT_FALSE(ui::ProcessWithNameRuns(L"Battle.net-Setup.exe"));
    }
}

// A registry link inside each tree, to a key outside it or back to the tree's
// own key: the link goes as a link and what it points at stays; the backup
// names the link and holds nothing that is reached through it, and brings the
// tree back as it was. A walk that followed the link back to the tree would
// go round until the key path grew too long.
TEST_F(CleanupRun, RegistryLinkInATreeIsDeletedAsALinkAndItsTargetStays)
{
    const wchar_t userHeading[] = L"Deleting HKCU\\Software\\Blizzard Entertainment...";
    const wchar_t machineHeading[] = L"Deleting HKLM\\SOFTWARE\\WOW6432Node\\Blizzard Entertainment...";
    const struct {
        const char* name;
        HKEY root;
        const wchar_t* tree;
        const char* ticks;
        const wchar_t* heading;
        bool toOwnKey; // the link points back at the tree's own key
    } cases[] = {
        {"HKCU, a link to a key outside", HKEY_CURRENT_USER, kUserTree, "01000000000000", userHeading, false},
        {"HKCU, a link to the tree itself", HKEY_CURRENT_USER, kUserTree, "01000000000000", userHeading, true},
        {"HKLM, a link to a key outside", HKEY_LOCAL_MACHINE, kMachineTree, "00100000000000", machineHeading, false},
        {"HKLM, a link to the tree itself", HKEY_LOCAL_MACHINE, kMachineTree, "00100000000000", machineHeading, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeMachineAndBackupsClean();
        SeedBrokenInstallation();
        const std::wstring rootName = c.root == HKEY_CURRENT_USER ? L"HKEY_CURRENT_USER\\" : L"HKEY_LOCAL_MACHINE\\";
        OutsideKey outside(c.root, c.root == HKEY_CURRENT_USER ? L"Software\\UnsnarlerTests\\Elsewhere"
                                                               : L"SOFTWARE\\UnsnarlerTests\\Elsewhere");
        const TTreeSnapshot seeded = Snapshot(c.root, c.tree);
        // Below an ordinary key of the tree, where the walk meets it.
        const std::wstring link = std::wstring(c.tree) + L"\\Battle.net\\Shortcut";
        const std::wstring target = c.toOwnKey ? std::wstring(c.tree) : outside.Path();
        TRegistryLink shortcut(c.root, link, target);

        Unsnarler app(Server(L"/missing"));
        app.SetTicks(c.ticks);
        app.RunCleanup();
        const Lines backups = app.Backups();
        ASSERT_EQ(1u, backups.size());
        EXPECT_EQ(Joined(RunLines({{c.heading, L"  Backup: " + backups[0], L"  Deleted successfully", L""}})),
                  Joined(app.MemoLines()));
        EXPECT_FALSE(KeyExists(c.root, c.tree));
        EXPECT_FALSE(shortcut.Exists());
        EXPECT_TRUE(outside.Unchanged());

        const std::string bytes = ReadFileBytes(backups[0]);
        ASSERT_GE(bytes.size(), 2u);
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        EXPECT_NE(std::wstring::npos, text.find(L"\r\n; [" + rootName + link + L"] is a registry link to " +
                                                TRegistryLink::Target(c.root, target) + L": "))
            << WideToUtf8(text);
        EXPECT_EQ(std::wstring::npos, text.find(L"kept-outside")) << WideToUtf8(text);
        EXPECT_EQ(std::wstring::npos, text.find(L"\r\n[" + rootName + link)) << WideToUtf8(text);
        const std::wstring ownSection = L"\r\n[" + rootName + c.tree + L"]\r\n";
        EXPECT_NE(std::wstring::npos, text.find(ownSection));
        EXPECT_EQ(text.find(ownSection), text.rfind(ownSection)) << "the tree's own key is written once";

        // The backup brings the tree back as it was before the link.
        ImportBackup(backups[0]);
        EXPECT_EQ("", FirstDifference(seeded, Snapshot(c.root, c.tree)));
    }
}

// ---- download progress ----------------------------------------------------------

// While the installer arrives (the test server sends it in pieces over three
// seconds) the status bar tells how far it is and, when the length is known,
// the thin bar shows the fraction; the log and the end of the run are those of
// any download, and the countdown then has the bar.
TEST_F(CleanupRun, DownloadShowsItsProgressInTheStatusBarAndTheBar)
{
    const struct {
        const wchar_t* prefix;
        bool declared; // the server sends the length
    } cases[] = {
        {L"/paced/3000/signed", true},
        {L"/paced/3000/undeclared/signed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.prefix));
        MakeMachineAndBackupsClean();
        Unsnarler app(Server(c.prefix));
        app.SetTicks("00000000000011");
        ASSERT_TRUE(ui::Click(app.Button(L"CLEAN && REINSTALL")));
        Lines texts; // each new progress text, in order
        bool barShown = false;
        int barMax = 0;
        ASSERT_TRUE(ui::WaitUntil(
            [&] {
                // Done once a line follows "  Save to: ".
                const bool done = app.MemoLines().size() > 4;
                const std::wstring status = app.Status();
                if (!done && status.starts_with(L"Working... downloading") &&
                    (texts.empty() || texts.back() != status))
                    texts.push_back(status);
                // The bar is the download's when a progress text still shows
                // after it was read (the countdown takes it over at the end).
                if (!done && app.ProgressVisible()) {
                    const int max = app.ProgressMax();
                    if (app.Status().starts_with(L"Working... downloading")) {
                        barShown = true;
                        barMax = max;
                    }
                }
                return done;
            },
            30s));
        ASSERT_TRUE(app.WaitForRunEnd());
        EXPECT_EQ(Joined(RunLines({DownloadLines(L"  Download complete"), LaunchLines()})), Joined(app.MemoLines()));

        EXPECT_GE(texts.size(), 2u) << WideToUtf8(Joined(texts));
        const std::wregex known(L"Working\\.\\.\\. downloading (\\d+) % \\(\\d+[.,]\\d of (\\d+[.,]\\d) MB\\)");
        const std::wregex unknown(L"Working\\.\\.\\. downloading \\(\\d+[.,]\\d MB\\)");
        int lastPercent = -1;
        for (const std::wstring& text : texts) {
            std::wsmatch parts;
            ASSERT_TRUE(std::regex_match(text, parts, c.declared ? known : unknown)) << WideToUtf8(text);
            if (c.declared) {
                const int percent = std::stoi(parts[1].str());
                EXPECT_GE(percent, lastPercent) << WideToUtf8(text);
                EXPECT_LE(percent, 100);
                lastPercent = percent;
                EXPECT_EQ(parts[2].str(), std::regex_replace(texts.front(), known, L"$2")) << "one total throughout";
            }
        }
        EXPECT_EQ(c.declared, barShown);
        if (c.declared) {
            EXPECT_EQ(100, barMax);
        }
        // The countdown has taken the bar over.
        EXPECT_TRUE(app.ProgressVisible());
        EXPECT_EQ(900, app.ProgressMax());
        KillLeftovers();
    }
}
