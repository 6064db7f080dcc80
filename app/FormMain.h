#pragma once
// The cleanup window: the list of cleanup steps, the log pane, the status bar
// and the buttons, and the routines it is built from.
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Visual.AppDataForm.h"
#include "app/uInstallerSettings.h"
#include "visual/QuillVcl.Common.Registry.h"

class TWinInetObj;
class TPcCheck;
struct RRegistryExport;

struct RCleanupFolder;

class TMainForm : public TQuillForm {
public:
    explicit TMainForm(TComponent* AOwner);
    ~TMainForm() override; // releases a download worker it still holds
    std::wstring ClassName() const override { return L"TMainForm"; }

    // Controls, in the order of the window's design (which is also the order in
    // which their state is saved).
    TGroupBox* grpCleanup;
    TCheckBox* chkKillProc;
    TCheckBox* chkRegHKCU;
    TCheckBox* chkRegHKLM;
    TCheckBox* chkBattleNet;
    TCheckBox* chkBNetComp;
    TCheckBox* chkBlizzard;
    TCheckBox* chkAllUsers;
    TCheckBox* chkLocalApp;
    TCheckBox* chkRoamingApp;
    TCheckBox* chkDocuments;
    TCheckBox* chkProgFiles;
    TCheckBox* chkResetWMI;
    TCheckBox* chkDownload;
    TCheckBox* chkRunInstaller;
    TButton* btnCheckAll;
    TButton* btnKill;
    TPanel* Panel1;
    TLabel* lblSC2;
    TEdit* edtSC2Path;
    TButton* btnHelpLocate;
    TButton* btnClean;
    TImage* Image1;
    TMemo* mmo;
    TProgressBar* pbCountdown;
    TStatusBar* StatBar;
    TTimer* tmrCountdown;
    TMenuItem* mnuCheckPC; // "Check this PC" in the system menu

    // Appends Line (which may hold line breaks, or be empty) to the log pane
    // and scrolls to its end.
    void Log(const std::wstring& Line);
    // Shows Text in the status bar at once, even while the interface thread stays busy.
    void SetStatus(const std::wstring& Text);
    // Leaves (Enabled) or enters the busy state of a run.
    void SetControlsEnabled(bool Enabled);

    void btnCheckAllClick(TObject* Sender);
    void btnKillClick(TObject* Sender);
    void btnHelpLocateClick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);

    // Terminates the five Blizzard processes, one log line per name.
    void KillBlizzardProcesses();

    // "Check this PC" (FormMain.Check.cpp): while idle, enters the busy state,
    // clears the log and writes the report of uDiagnosis into it as it comes;
    // refused, like a run, while the window is busy. Also F5.
    void CheckThisPC();
    void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

    // The cleanup run (FormMain.Cleanup.cpp).
    void btnCleanClick(TObject* Sender);
    void DeleteRegistryHKCU();
    void DeleteRegistryHKLM();
    // Deletes what the backup Tree holds and nothing else; true when the tree's own key is gone.
    bool DeleteRegistryTree(const RRegistryExport& Tree);
    void DeleteFolder(const RCleanupFolder& Folder);
    void ResetWMI();
    void DownloadDone(TWinInetObj* Sender);
    // Shows how far the download is, in the status bar and the progress bar.
    void DownloadProgress(TWinInetObj* Sender, int64_t Received, int64_t Total);
    // Frees the download worker, if any, without waiting for its thread.
    void ReleaseDownloader();
    void RunInstaller();
    void StartCountdown();
    void StopCountdown();
    void tmrCountdownTimer(TObject* Sender);

    // The fourteen step check boxes, in their order on screen.
    std::vector<TCheckBox*> StepCheckBoxes() const;
    // The eight folder steps' boxes, in the order of CleanupFolders().
    std::vector<TCheckBox*> FolderCheckBoxes() const;
    bool Running() const { return FRunning; }

protected:
    void FormPostInitialize() override;
    void FormPreRelease() override;
    bool CloseQuery() override;

    TWinInetObj* FDownloader = nullptr; // the run's download worker, owned; nil when none
    std::wstring FInstallerPath;        // Battle.net-Setup.exe in its folder (InstallerPath) once a run set it
    bool FRunning = false;              // a run is in progress
    int32_t FCountdownSecs = 0;         // seconds left of the installer countdown
    TPcCheck* FCheck = nullptr;         // "Check this PC" under way, owned; nil when none

private:
    // Runs one step of the run: an exception becomes the line "  ERROR: " and
    // its message; the step's empty line follows in both cases.
    void RunStep(const std::function<void()>& Step);
    // One registry step: the heading, then whether the tree was there and went.
    void DeleteRegistryStep(HKEY Root, const std::wstring& RootName, const std::wstring& Key,
                            const std::wstring& FailureLine);
    // Saves the tree as a new .reg file in "Backups\" of the working folder
    // (with administrator rights) or of the data folder, and returns its path;
    // raises with the reason when it cannot.
    std::wstring BackupRegistryTree(const RRegistryExport& Tree, const std::wstring& RootName, const std::wstring& Key);
    // The installer phase with "Download" ticked: true when the run ends now
    // (a recent copy reused), false when a download has started.
    bool ReuseOrDownloadInstaller();
    // Where the installer is kept: with administrator rights the working
    // folder (raises when it is unsafe), without them the temporary folder.
    static std::wstring InstallerPath();
    bool InstallerIsRecent(const RInstallerSettings& Settings) const;
    void FinishRun();
    void CheckDone();
    // Frees the check, if any, without waiting for its thread.
    void ReleaseCheck();
    TCheckBox* AddStep(const std::wstring& Name, const std::wstring& Caption, const std::wstring& Hint, bool Ticked);
    void LogRefusedClose();
    // The log pane gives up room when the window is too low for it and every
    // step, the game folder row and the big button: down to a few lines, then
    // it takes the picture's place beside the steps.
    void FitLogPane();
};

extern TMainForm* MainForm;

// The five processes of the kill step, in the order they are handled.
const std::vector<std::wstring>& BlizzardProcessNames();

// The two registry trees of the registry steps, the current user's first.
struct RCleanupTree {
    HKEY Root;
    std::wstring RootName; // "HKCU", "HKLM"
    std::wstring Key;
};
const std::vector<RCleanupTree>& CleanupTrees();

// The eight folders of the folder steps, in run order, with the environment
// read now.
struct RCleanupFolder {
    std::wstring Path;
    std::wstring Label;      // what the log calls it
    bool PlayerData = false; // the player's replays and saves
    bool PerUser = false;    // in the user's profile, named by the environment
};
std::vector<RCleanupFolder> CleanupFolders();

// Why the folder step must leave Folder alone, or empty when it may act on it
// (or when there is no folder). The program may run with administrator
// rights, and a program without them can make a folder a link or junction,
// or set the environment that names a per-user folder: the folder and, for a
// per-user one, every folder on the way below the user's profile folder (as
// the process's token names it) must be real folders, and the folder must end
// up where the step names it. The run and Check this PC ask the same question.
std::wstring FolderStepRefusal(const RCleanupFolder& Folder);

// Runs the system's WMI service tool with Arguments and returns its output: from
// the system folder's "wbem\" where it lies on Windows, else from the system
// folder itself, where Wine has it.
std::wstring RunWinmgmt(const std::wstring& Arguments);

// The countdown ticks every Milliseconds instead of every second (the
// program's test build only, app/TestHooks.cpp).
void SetCountdownIntervalForTest(unsigned Milliseconds);

// A console command's output as the log shows it: everything up to and
// including the blank removed at both ends (line breaks, tabs and blanks alike).
std::wstring TrimOutput(const std::wstring& text);

// The StarCraft II installation folder with a trailing backslash, or empty when
// none is found: from the game's registered icon path, else one of the two
// standard installation folders.
std::wstring DetectSC2Path();

// The status text during the download: "Working... downloading 45 % (2.1 of
// 4.7 MB)", or "Working... downloading (2.1 MB)" when Total is unknown (-1).
std::wstring DownloadProgressText(int64_t Received, int64_t Total);

// The re-link help that "Info" appends to the log, one entry per line.
const std::vector<std::wstring>& HelpLocateLines();
