// The cleanup run of TMainForm: the ticked steps in their order, each in its own
// guard, then the installer phase (reuse or download, signature check, launch)
// and the countdown that watches the started installer.
#include "app/FormMain.h"
#include "app/uInitialization.h"
#include "app/uInstallerCopy.h"

#include <windows.h>
#include <userenv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "core/QuillCore.AppData.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "core/platform/Platform.h"
#include "visual/QuillVcl.Common.ExecuteProc.h"
#include "visual/QuillVcl.Common.IO.h"
#include "visual/QuillVcl.Common.Registry.h"
#include "visual/QuillVcl.Common.RegistryExport.h"
#include "visual/QuillVcl.Common.Signature.h"
#include "visual/QuillVcl.Common.SignedLaunch.h"
#include "visual/QuillVcl.Common.SystemPermissions.h"
#include "visual/QuillVcl.Internet.Download.Thread.h"

namespace {

const wchar_t kInstallerUrlPath[] = L"/download/installer/win/1.0.63/Battle.net-Setup.exe";
constexpr int32_t kCountdownSeconds = 900;

// The countdown timer's period: a second, unless the program's test build
// shortened it to watch the countdown reach zero (the count of ticks, the
// texts and the bar stay those of the real countdown).
unsigned countdownInterval = 1000;

// Bytes in megabytes with one decimal, in the user's notation ("2.1" or "2,1").
std::wstring Megabytes(int64_t bytes)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    std::wstring result = text;
    std::replace(result.begin(), result.end(), L'.', platform::DecimalSeparator());
    return result;
}

} // namespace

std::wstring RunWinmgmt(const std::wstring& Arguments)
{
    const std::wstring inWbem = L"wbem\\winmgmt.exe";
    const DWORD attributes = GetFileAttributesW((SystemFolder() + inWbem).c_str());
    const bool hasWbemCopy = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    return ExecuteSystemProgram(hasWbemCopy ? inWbem : L"winmgmt.exe", Arguments);
}

void SetCountdownIntervalForTest(unsigned Milliseconds)
{
    if (Milliseconds > 0) countdownInterval = Milliseconds;
}

std::wstring TrimOutput(const std::wstring& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] <= L' ')
        ++first;
    while (last > first && text[last - 1] <= L' ')
        --last;
    return text.substr(first, last - first);
}

std::vector<RCleanupFolder> CleanupFolders()
{
    const std::wstring localAppData = platform::EnvironmentVariable(L"LOCALAPPDATA");
    const std::wstring appData = platform::EnvironmentVariable(L"APPDATA");
    const std::wstring userProfile = platform::EnvironmentVariable(L"USERPROFILE");
    return {
        {L"C:\\ProgramData\\Battle.net", L"ProgramData\\Battle.net"},
        {L"C:\\ProgramData\\Battle.net_components", L"ProgramData\\Battle.net_components"},
        {L"C:\\ProgramData\\Blizzard Entertainment", L"ProgramData\\Blizzard Entertainment"},
        {L"C:\\Users\\All Users\\Battle.net", L"Users\\All Users\\Battle.net"},
        {localAppData + L"\\Blizzard Entertainment", L"AppData\\Local\\Blizzard Entertainment", false, true},
        {appData + L"\\Battle.net", L"AppData\\Roaming\\Battle.net", false, true},
        {userProfile + L"\\Documents\\StarCraft II", L"Documents\\StarCraft II", true, true},
        {L"C:\\Program Files (x86)\\Battle.net", L"Program Files (x86)\\Battle.net"},
    };
}

namespace {

std::wstring WithoutTrailingBackslash(std::wstring path)
{
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// Whether Path is a link or junction itself (nothing is followed to ask).
bool IsLink(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Where the system finds Path once every link on the way is followed; empty
// when it cannot be opened.
std::wstring FinalPath(const std::wstring& path)
{
    HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    std::wstring result(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(handle, result.data(), static_cast<DWORD>(result.size()), VOLUME_NAME_DOS);
    if (n >= result.size()) {
        result.resize(n + 1);
        n = GetFinalPathNameByHandleW(handle, result.data(), static_cast<DWORD>(result.size()), VOLUME_NAME_DOS);
    }
    CloseHandle(handle);
    if (n == 0 || n >= result.size()) return {};
    result.resize(n);
    if (result.starts_with(L"\\\\?\\UNC\\")) result = L"\\" + result.substr(7);
    else if (result.starts_with(L"\\\\?\\")) result = result.substr(4);
    return WithoutTrailingBackslash(result);
}

// The user's profile folder as the process's token names it, whatever the
// environment says; empty when the system names none.
std::wstring UserProfileFolder()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    wchar_t folder[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    const bool named = GetUserProfileDirectoryW(token, folder, &size);
    CloseHandle(token);
    return named ? WithoutTrailingBackslash(folder) : std::wstring();
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace

std::wstring FolderStepRefusal(const RCleanupFolder& Folder)
{
    const std::wstring path = WithoutTrailingBackslash(Folder.Path);
    if (!platform::DirectoryExists(path) && !IsLink(path)) return {};
    // The part of the path that a program without administrator rights can
    // make: below the user's profile for a per-user folder, else the folder
    // itself (what lies above it is the system's).
    std::wstring base = path.substr(0, path.find_last_of(L'\\'));
    if (Folder.PerUser) {
        base = UserProfileFolder();
        if (base.empty()) return L"the system names no profile folder for this user";
        if (path.size() <= base.size() + 1 || path[base.size()] != L'\\' || !SamePath(path.substr(0, base.size()), base))
            return L"the folder is not inside your profile folder " + base;
    }
    for (size_t end = base.size() + 1; end <= path.size(); ++end) {
        end = std::min(path.find(L'\\', end), path.size());
        const std::wstring step = path.substr(0, end);
        if (IsLink(step)) return step + L" is a link to another folder";
    }
    const std::wstring final = FinalPath(path);
    const std::wstring expected = FinalPath(base) + path.substr(base.size());
    if (final.empty() || !SamePath(final, expected))
        return L"the folder is found at " + (final.empty() ? std::wstring(L"no place that can be checked") : final);
    return {};
}

const std::vector<RCleanupTree>& CleanupTrees()
{
    static const std::vector<RCleanupTree> trees = {
        {HKEY_CURRENT_USER, L"HKCU", L"Software\\Blizzard Entertainment"},
        {HKEY_LOCAL_MACHINE, L"HKLM", L"SOFTWARE\\WOW6432Node\\Blizzard Entertainment"},
    };
    return trees;
}

void TMainForm::RunStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        Log(L"  ERROR: " + ExceptionMessage(e));
    }
    Log(L"");
}

void TMainForm::btnCleanClick(TObject* /*Sender*/)
{
    SetControlsEnabled(false);
    mmo->Lines().Clear();
    Log(L"=== Unsnarler - Starting cleanup ===");
    Log(L"");

    // The environment is read once, as the run starts.
    const std::vector<RCleanupFolder> folders = CleanupFolders();
    const std::vector<TCheckBox*> folderBoxes = FolderCheckBoxes();

    if (chkKillProc->Checked())
        RunStep([this] { KillBlizzardProcesses(); });
    if (chkRegHKCU->Checked())
        RunStep([this] { DeleteRegistryHKCU(); });
    if (chkRegHKLM->Checked())
        RunStep([this] { DeleteRegistryHKLM(); });
    for (size_t i = 0; i < folders.size(); ++i)
        if (folderBoxes[i]->Checked())
            RunStep([&] { DeleteFolder(folders[i]); });
    if (chkResetWMI->Checked())
        RunStep([this] { ResetWMI(); });

    if (chkDownload->Checked()) {
        if (!ReuseOrDownloadInstaller())
            return; // the download's completion ends the run
    } else if (chkRunInstaller->Checked()) {
        RunStep([this] {
            FInstallerPath.clear(); // stays empty when the working folder is unsafe
            FInstallerPath = InstallerPath();
            RunInstaller();
        });
    }
    FinishRun();
}

void TMainForm::FinishRun()
{
    Log(L"=== Cleanup complete ===");
    SetStatus(L"Done.");
    SetControlsEnabled(true);
}

void TMainForm::DeleteRegistryHKCU()
{
    const RCleanupTree& tree = CleanupTrees()[0];
    DeleteRegistryStep(tree.Root, tree.RootName, tree.Key, L"  FAILED to delete");
}

void TMainForm::DeleteRegistryHKLM()
{
    const RCleanupTree& tree = CleanupTrees()[1];
    DeleteRegistryStep(tree.Root, tree.RootName, tree.Key, L"  FAILED to delete (need admin rights?)");
}

void TMainForm::DeleteRegistryStep(HKEY Root, const std::wstring& RootName, const std::wstring& Key,
                                   const std::wstring& FailureLine)
{
    Log(L"Deleting " + RootName + L"\\" + Key + L"...");
    if (!RegistryKeyExists(Root, Key, rvNative)) { // where the backup and the deletion look
        Log(L"  Key not found (already clean)");
        return;
    }
    // The Recycle Bin cannot take a registry tree back: a .reg file can. A tree
    // that could not be saved whole is not deleted, and the deletion takes
    // only what the backup holds.
    RRegistryExport tree;
    std::wstring backup;
    try {
        tree = ExportRegistryTree(Root, Key);
        backup = BackupRegistryTree(tree, RootName, Key);
    } catch (const std::exception& e) {
        Log(L"  Backup FAILED: " + ExceptionMessage(e));
        Log(L"  Not deleted");
        return;
    }
    Log(L"  Backup: " + backup);
    Log(DeleteRegistryTree(tree) ? L"  Deleted successfully" : FailureLine);
}

std::wstring TMainForm::BackupRegistryTree(const RRegistryExport& Tree, const std::wstring& RootName,
                                           const std::wstring& Key)
{
    // "HKCU Blizzard Entertainment 2026-12-15 093012": the tree and the moment.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t moment[32];
    std::swprintf(moment, 32, L" %04u-%02u-%02u %02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    const std::wstring treeName = Key.substr(Key.find_last_of(L'\\') + 1);
    // With administrator rights the backups are kept where no program without
    // them can add lines before the user imports one.
    const std::wstring folder = RunsElevated() ? AdminWorkFolder() : TAppDataCore::AppDataFolder(true);
    return SaveRegistryExport(Tree, folder + L"Backups\\", RootName + L" " + treeName + moment);
}

bool TMainForm::DeleteRegistryTree(const RRegistryExport& Tree)
{
    // Children before their parent, each key opened as itself: a registry
    // link goes as a link, and what it points at stays as it is.
    return DeleteExportedTree(Tree);
}

void TMainForm::DeleteFolder(const RCleanupFolder& Folder)
{
    Log(L"Deleting " + Folder.Label + L"...");
    Log(L"  Path: " + Folder.Path);
    std::wstring reason = FolderStepRefusal(Folder);
    if (!reason.empty())
        Log(L"  FAILED to delete: " + reason);
    else if (!platform::DirectoryExists(Folder.Path))
        Log(L"  Folder not found (already clean)");
    else if (RecycleItem(Folder.Path, true, false, true, &reason))
        Log(L"  Sent to Recycle Bin");
    else
        Log(reason.empty() ? std::wstring(L"  FAILED to delete") : L"  FAILED to delete: " + reason);
}

void TMainForm::ResetWMI()
{
    // Fixed arguments, nothing from outside in them; every tool by its full
    // path in the system folder (ExecuteSystemProgram).
    auto runLogged = [&](const wchar_t* program, const wchar_t* arguments) {
        std::wstring output = ExecuteSystemProgram(program, arguments);
        Log(L"  " + TrimOutput(output));
        return output;
    };
    auto runWinmgmtLogged = [&](const wchar_t* arguments) {
        std::wstring output = RunWinmgmt(arguments);
        Log(L"  " + TrimOutput(output));
        return output;
    };

    Log(L"Resetting WMI repository...");
    Log(L"  Force-stopping TinyWall (if running)...");
    runLogged(L"sc.exe", L"config TinyWall start= disabled");
    runLogged(L"taskkill.exe", L"/F /FI \"SERVICES eq TinyWall\"");
    Log(L"  Stopping WMI service...");
    runLogged(L"net.exe", L"stop winmgmt /y");
    Log(L"  Running: winmgmt /salvagerepository");
    runWinmgmtLogged(L"/salvagerepository");
    Log(L"  Running: winmgmt /resetrepository");
    const std::wstring resetOutput = runWinmgmtLogged(L"/resetrepository");
    if (resetOutput.find(L"0x8007007E") != std::wstring::npos) {
        Log(L"  Reset failed with missing DLL error. Recompiling MOF files...");
        // Every library, then every managed-object definition and its
        // localised counterpart, of the system's own WMI folder.
        const std::wstring wbem = SystemFolder() + L"wbem\\";
        for (const std::wstring& library : ListFilesOf(wbem, L"*.dll", true, false))
            ExecuteSystemProgram(L"regsvr32.exe", L"/s \"" + library + L"\"");
        Log(L"  Re-registered DLLs");
        for (const std::wstring& definition : ListFilesOf(wbem, L"*.mof;*.mfl", true, false))
            ExecuteSystemProgram(L"wbem\\mofcomp.exe", L"\"" + definition + L"\"");
        Log(L"  Recompiled MOF files");
    }
    Log(L"  Restarting WMI service...");
    runLogged(L"net.exe", L"start winmgmt");
    Log(L"  Re-enabling TinyWall...");
    runLogged(L"sc.exe", L"config TinyWall start= auto");
    runLogged(L"net.exe", L"start TinyWall");
    Log(L"  TIP: If WMI reset still fails, boot into Safe Mode and run this step there.");
}

bool TMainForm::InstallerIsRecent(const RInstallerSettings& settings) const
{
    // A copy that could not be started is no reason to skip the download.
    return InspectInstallerCopy(FInstallerPath, settings.Publisher).Reusable();
}

std::wstring TMainForm::InstallerPath()
{
    // Elevated, the working folder is made and checked before the copy in it
    // is used; an unsafe one raises here.
    if (RunsElevated())
        AdminWorkFolder();
    return InstallerCopyPath();
}

bool TMainForm::ReuseOrDownloadInstaller()
{
    try {
        FInstallerPath.clear(); // stays empty when the working folder is unsafe
        FInstallerPath = InstallerPath();
        const RInstallerSettings settings = LoadInstallerSettings();
        if (InstallerIsRecent(settings)) {
            Log(L"Battle.net installer already exists and is recent. Skipping download.");
            Log(L"  Path: " + FInstallerPath);
            Log(L"");
            if (chkRunInstaller->Checked())
                RunStep([this] { RunInstaller(); });
            return true;
        }

        Log(L"Downloading Battle.net installer...");
        Log(L"  Save to: " + FInstallerPath);
        if (settings.MaxDownloadMiBRefused)
            Log(L"  MaxDownloadMiB=" + std::to_wstring(settings.MaxDownloadMiBRefused) + L" is above the limit of " +
                std::to_wstring(kMaxDownloadMiBLimit) + L"; the download stops at " +
                std::to_wstring(kMaxDownloadMiBLimit) + L" MiB");
        auto worker = std::make_unique<TWinInetObj>();
        worker->SetOnDownloadDone([this](TWinInetObj* Sender) { DownloadDone(Sender); });
        worker->SetOnDownloadProgress(
            [this](TWinInetObj* Sender, int64_t Received, int64_t Total) { DownloadProgress(Sender, Received, Total); });
        worker->HttpOptions().MaxResponseSize = settings.MaxDownloadSize;
        worker->SetURL(settings.Server + kInstallerUrlPath); // raises for an address it cannot use
        // The installer is started with administrator rights: it comes only
        // over a connection whose server has proved who it is.
        if (!IsHttpsAddress(settings.Server))
            throw EInOutError(L"The installer server must be an https:// address: " + settings.Server);
        // With administrator rights, only through a root of the machine's own:
        // any program of the user may add a root to the user's store.
        worker->HttpOptions().MachineRootsOnly = RunsElevated();
        worker->Start();
        FDownloader = worker.release();
        return false;
    } catch (const std::exception& e) {
        // No download started (unreadable settings, an unusable server
        // address): the run ends here rather than staying busy for good.
        Log(L"  ERROR: " + ExceptionMessage(e));
        Log(L"");
        return true;
    }
}

void TMainForm::DownloadProgress(TWinInetObj* /*Sender*/, int64_t Received, int64_t Total)
{
    // A countdown left from an earlier run keeps the bar and the status line:
    // it watches an installer that runs.
    if (tmrCountdown->Enabled())
        return;
    SetStatus(DownloadProgressText(Received, Total));
    if (Total > 0) {
        pbCountdown->SetMax(100);
        pbCountdown->SetPosition(static_cast<int>(std::min<int64_t>(Received * 100 / Total, 100)));
    }
    pbCountdown->SetVisible(Total > 0);
}

std::wstring DownloadProgressText(int64_t Received, int64_t Total)
{
    std::wstring text = L"Working... downloading ";
    if (Total > 0)
        text += std::to_wstring(std::min<int64_t>(Received * 100 / Total, 100)) + L" % (" + Megabytes(Received) +
                L" of " + Megabytes(Total) + L" MB)";
    else
        text += L"(" + Megabytes(Received) + L" MB)";
    return text;
}

void TMainForm::DownloadDone(TWinInetObj* Sender)
{
    // The download's progress gives the bar and the status line back (unless
    // a countdown of an earlier run has them).
    if (!tmrCountdown->Enabled()) {
        pbCountdown->SetVisible(false);
        SetStatus(L"Working...");
    }
    if (Sender->DownloadSuccess()) {
        try {
            if (RunsElevated())
                AdminWorkFolder(); // checked again at each use
            Sender->Data()->SaveToFile(FInstallerPath);
            Log(L"  Download complete");
        } catch (const std::exception& e) {
            Log(L"  ERROR saving installer: " + ExceptionMessage(e));
        }
    } else {
        Log(L"  Download FAILED (HTTP " + Sender->HttpRetCode() + L")");
    }
    ReleaseDownloader();
    Log(L"");

    if (platform::FileExists(FInstallerPath) && chkRunInstaller->Checked())
        RunStep([this] { RunInstaller(); });
    FinishRun();
}

void TMainForm::ReleaseDownloader()
{
    // Clear the field first, then free. The release does not wait for the
    // worker's thread: from inside the completion event that thread ends once
    // the event has returned; during a transfer it ends with the transfer, and
    // its result is dropped there without an event.
    TWinInetObj* worker = FDownloader;
    FDownloader = nullptr;
    delete worker;
}

void TMainForm::RunInstaller()
{
    if (FInstallerPath.empty() || !platform::FileExists(FInstallerPath)) {
        Log(L"Cannot run installer: file not found at " + FInstallerPath);
        return;
    }
    // The program runs with administrator rights: only a file signed by the
    // expected publisher is started, and only the very bytes that were checked,
    // from a folder that no program without those rights can write to.
    TSignedLaunch launch(RunsElevated() ? AdminWorkFolder() : std::wstring());
    std::wstring reason;
    if (!launch.Prepare(FInstallerPath, LoadInstallerSettings().Publisher, reason)) {
        Log(L"Installer NOT started: its signature cannot be trusted. " + reason);
        return;
    }
    Log(L"Running Battle.net installer...");
    launch.Start(true, SW_SHOWNORMAL);
    Log(L"  Installer launched");
    Log(L"");
    Log(L"Waiting up to 15 minutes for the installer to complete...");
    Log(L"TIP: If the installer freezes at 45%, click \"Kill now\" to kill Agent.exe.");
    Log(L"     This forces the installer to restart the download agent and usually fixes it.");
    Log(L"     If it still freezes, try switching to a mobile hotspot or VPN (ISP routing issue).");
    Log(L"");
    Log(L"AFTER INSTALL: Battle.net won't auto-find your games after a clean reinstall.");
    Log(L"  Go to StarCraft II > click \"Locate the game\" > browse to your SC2 folder.");
    StartCountdown();
}

void TMainForm::StartCountdown()
{
    FCountdownSecs = kCountdownSeconds;
    pbCountdown->SetMax(kCountdownSeconds);
    pbCountdown->SetPosition(kCountdownSeconds);
    pbCountdown->SetVisible(true);
    tmrCountdown->SetInterval(countdownInterval);
    tmrCountdown->SetEnabled(true);
    SetStatus(L"Installer running... 15:00 remaining");
}

void TMainForm::tmrCountdownTimer(TObject* /*Sender*/)
{
    --FCountdownSecs;
    pbCountdown->SetPosition(FCountdownSecs);
    if (FCountdownSecs > 0) {
        wchar_t text[128];
        std::swprintf(text, 128, L"%d:%.2d remaining  \u2014  Click \"Kill now\" if stuck at 45%%",
                      FCountdownSecs / 60, FCountdownSecs % 60);
        SetStatus(std::wstring(L"Installer running... ") + text);
        return;
    }
    StopCountdown();
    SetStatus(L"Installer should be done by now. If still stuck at 45%, click \"Kill now\".");
    Log(L"");
    Log(L">>> 15 minutes elapsed. The installer should be finished by now.");
    Log(L"    If still stuck at 45%, click \"Kill now\" to kill Agent.exe, then restart the installer.");
}
