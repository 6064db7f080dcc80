#include "app/FormMain.h"

#include <windows.h>

#include <algorithm>

#include "app/uInitialization.h"
#include "app/uLanguageMenu.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.h"
#include "core/platform/Platform.h"
#include "visual/QuillVcl.Common.Process.h"
#include "visual/QuillVcl.Common.Registry.h"

TMainForm* MainForm = nullptr;

namespace {

// Layout of the window's design, in pixels.
constexpr int kClientWidth = 838;
constexpr int kClientHeight = 668;
constexpr int kGroupWidth = 475;
constexpr int kStepHeight = 24;
constexpr int kMemoHeight = 115;
constexpr int kMemoMinHeight = 50; // a few lines
constexpr int kCleanHeight = 42;
constexpr int kButtonHeight = 25;
constexpr int kKillWidth = 76;
constexpr int kCheckAllWidth = 86;
constexpr int kCornerRoom = kButtonHeight + 4; // above the first step, for "Kill now"

// Aligns Control to the bottom of its parent, below the controls aligned there
// before it (the aligner stacks bottom controls by their current lower edge).
void AlignBelowOthers(TControl* Control, int Height)
{
    Control->SetBounds(0, Control->Parent()->Height() + 1000, Control->Parent()->Width(), Height);
    Control->SetAlign(alBottom);
}

} // namespace

TMainForm::TMainForm(TComponent* AOwner) : TQuillForm(AOwner)
{
    SetName(L"MainForm");
    SetCaption(L"Unsnarler");
    SetPosition(poDesigned);
    SetLeft(400);
    SetTop(200);
    SetClientSize(kClientWidth, kClientHeight);
    Font().SetName(L"Calibri");
    Font().SetHeight(-15);
    SetShowHint(true);
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

    grpCleanup = new TGroupBox(this);
    grpCleanup->SetName(L"grpCleanup");
    grpCleanup->SetParent(this);
    grpCleanup->SetCaption(L" Cleanup Steps ");
    grpCleanup->SetWidth(kGroupWidth);
    grpCleanup->SetAlign(alLeft);

    chkKillProc = AddStep(L"chkKillProc", L"Kill Blizzard processes (Battle.net.exe, Agent.exe, BlizzardError.exe)",
                          L"Terminates all running Blizzard processes so their files can be deleted", true);
    chkRegHKCU = AddStep(L"chkRegHKCU", L"Delete registry: HKCU\\Software\\Blizzard Entertainment",
                         L"Removes current user Blizzard settings from the registry", true);
    chkRegHKLM = AddStep(L"chkRegHKLM", L"Delete registry: HKLM\\SOFTWARE\\WOW6432Node\\Blizzard Entertainment",
                         L"Removes machine-wide Blizzard settings from the registry (requires admin)", true);
    chkBattleNet = AddStep(L"chkBattleNet", L"Delete C:\\ProgramData\\Battle.net",
                           L"Battle.net launcher configuration and cache data", true);
    chkBNetComp = AddStep(L"chkBNetComp", L"Delete C:\\ProgramData\\Battle.net_components",
                          L"Battle.net shared components and update agent files", true);
    chkBlizzard = AddStep(L"chkBlizzard", L"Delete C:\\ProgramData\\Blizzard Entertainment",
                          L"Blizzard shared game data and crash report files", true);
    chkAllUsers = AddStep(L"chkAllUsers", L"Delete C:\\Users\\All Users\\Battle.net",
                          L"Shared Battle.net data visible to all user accounts on this PC", true);
    chkLocalApp = AddStep(L"chkLocalApp", L"Delete %LOCALAPPDATA%\\Blizzard Entertainment",
                          L"Per-user Blizzard cache and temporary files in your AppData\\Local folder", true);
    chkRoamingApp = AddStep(L"chkRoamingApp", L"Delete %APPDATA%\\Battle.net",
                            L"Per-user Battle.net cache in your AppData\\Roaming folder. Often missed during manual "
                            L"cleanup.",
                            true);
    chkDocuments = AddStep(L"chkDocuments", L"Delete Documents\\StarCraft II (contains replays and saves!)",
                           L"WARNING: This folder contains your replays, saved games, and player profiles! Unchecked "
                           L"by default for safety.",
                           false);
    chkProgFiles = AddStep(L"chkProgFiles", L"Delete C:\\Program Files (x86)\\Battle.net",
                           L"The Battle.net launcher installation folder", true);
    chkResetWMI = AddStep(L"chkResetWMI", L"Reset WMI Repository (use only if installer is corrupted)",
                          L"Nuclear option! Resets the Windows Management Instrumentation database. Only use this if "
                          L"nothing else fixes the installer. Unchecked by default.",
                          false);
    chkDownload = AddStep(L"chkDownload", L"Download Battle.net installer",
                          L"Downloads a fresh Battle.net installer from Blizzard servers. Skips download if a recent "
                          L"copy already exists.",
                          true);
    chkRunInstaller = AddStep(L"chkRunInstaller", L"Run downloaded installer",
                              L"Automatically launches the Battle.net installer after cleanup is done", true);

    // "Check All" at the right end of the last row, "Kill now" in the top-right corner.
    btnCheckAll = new TButton(this);
    btnCheckAll->SetName(L"btnCheckAll");
    btnCheckAll->SetParent(grpCleanup);
    btnCheckAll->SetCaption(L"Check All");
    btnCheckAll->SetHint(L"Select all cleanup steps");
    btnCheckAll->OnClick = [this](TObject* Sender) { btnCheckAllClick(Sender); };

    btnKill = new TButton(this);
    btnKill->SetName(L"btnKill");
    btnKill->SetParent(grpCleanup);
    btnKill->SetTabOrder(btnCheckAll->TabOrder()); // Tab: the steps, "Kill now", "Check All"
    btnKill->SetCaption(L"Kill now");
    btnKill->OnClick = [this](TObject* Sender) { btnKillClick(Sender); };

    // The game folder row, then the big button, along the group box's bottom.
    Panel1 = new TPanel(this);
    Panel1->SetName(L"Panel1");
    Panel1->SetParent(grpCleanup);
    Panel1->SetBevelOuter(bvNone);
    AlignBelowOthers(Panel1, 31);

    lblSC2 = new TLabel(this);
    lblSC2->SetName(L"lblSC2");
    lblSC2->SetParent(Panel1);
    lblSC2->SetCaption(L"SC2 path:");
    lblSC2->SetHint(L"StarCraft II install path detected from the registry. This is saved before cleanup and can be "
                    L"restored afterward.");
    lblSC2->SetLayout(tlCenter);
    lblSC2->Margins().SetBounds(8, 4, 4, 4);
    lblSC2->SetAlignWithMargins(true);
    lblSC2->SetAlign(alLeft);

    edtSC2Path = new TEdit(this);
    edtSC2Path->SetName(L"edtSC2Path");
    edtSC2Path->SetParent(Panel1);
    edtSC2Path->SetHint(L"StarCraft II install folder. Auto-detected from registry, or type it manually. Note: "
                        L"Battle.net does NOT use the registry to find games. After reinstalling, use Battle.net > "
                        L"StarCraft II > \"Locate the game\" to point it to your SC2 folder.");
    edtSC2Path->Margins().SetBounds(4, 4, 4, 4);
    edtSC2Path->SetAlignWithMargins(true);
    edtSC2Path->SetAlign(alClient);

    btnHelpLocate = new TButton(this);
    btnHelpLocate->SetName(L"btnHelpLocate");
    btnHelpLocate->SetParent(Panel1);
    btnHelpLocate->SetCaption(L"Info");
    btnHelpLocate->SetHint(L"Shows instructions on how to make Battle.net find your existing game installations "
                           L"after a clean reinstall.");
    btnHelpLocate->SetWidth(60);
    btnHelpLocate->Margins().SetBounds(4, 3, 6, 3);
    btnHelpLocate->SetAlignWithMargins(true);
    btnHelpLocate->SetAlign(alRight);
    btnHelpLocate->OnClick = [this](TObject* Sender) { btnHelpLocateClick(Sender); };

    btnClean = new TButton(this);
    btnClean->SetName(L"btnClean");
    btnClean->SetParent(grpCleanup);
    btnClean->SetCaption(L"CLEAN && REINSTALL");
    btnClean->SetHint(L"Runs all checked cleanup steps, then downloads and launches a fresh Battle.net installer. All "
                      L"deleted folders are sent to the Recycle Bin.");
    btnClean->Font().SetName(L"Calibri");
    btnClean->Font().SetHeight(-17);
    btnClean->Font().SetStyle({fsBold});
    AlignBelowOthers(btnClean, kCleanHeight);
    btnClean->OnClick = [this](TObject* Sender) { btnCleanClick(Sender); };

    Image1 = new TImage(this);
    Image1->SetName(L"Image1");
    Image1->SetParent(this);
    Image1->SetCenter(true);
    Image1->SetProportional(true);
    Image1->SetAlign(alClient);
    try {
        Image1->Picture().LoadFromResource(L"ARTWORK", MAKEINTRESOURCEW(10)); // RT_RCDATA
    } catch (const EInOutError&) {
        // The picture is decoration: a program or test built without it still works.
    }

    mmo = new TMemo(this);
    mmo->SetName(L"mmo");
    mmo->SetParent(this);
    mmo->SetReadOnly(true);
    mmo->SetAccessibleName(L"Log"); // no label names it
    mmo->SetScrollBars(ssVertical);
    AlignBelowOthers(mmo, kMemoHeight);

    pbCountdown = new TProgressBar(this);
    pbCountdown->SetName(L"pbCountdown");
    pbCountdown->SetParent(this);
    pbCountdown->SetSmooth(true);
    pbCountdown->SetVisible(false);
    AlignBelowOthers(pbCountdown, 3);

    StatBar = new TStatusBar(this);
    StatBar->SetName(L"StatBar");
    StatBar->SetParent(this);
    AlignBelowOthers(StatBar, 20);
    pbCountdown->SetTop(StatBar->Top() - 1); // when shown: between the memo and the status bar
    StatBar->SetSimplePanel(true);
    StatBar->SetSimpleText(L"Ready");

    tmrCountdown = new TTimer(this);
    tmrCountdown->SetName(L"tmrCountdown");
    tmrCountdown->SetEnabled(false);
    tmrCountdown->SetInterval(1000);
    tmrCountdown->OnTimer = [this](TObject* Sender) { tmrCountdownTimer(Sender); };

    // The system menu: "Check this PC", then the language picker; F5 checks too.
    auto* systemMenu = new TPopupMenu(this);
    systemMenu->SetName(L"mnuSystem");
    mnuCheckPC = new TMenuItem(this);
    mnuCheckPC->SetName(L"mnuCheckPC");
    mnuCheckPC->Caption = L"Check this PC";
    mnuCheckPC->Hint = L"Looks at what the cleanup would touch and at what else keeps the installer from finishing, "
                       L"and suggests the steps to tick (F5). Changes nothing.";
    mnuCheckPC->ShortCut = VK_F5;
    mnuCheckPC->OnClick = [this](TObject*) { CheckThisPC(); };
    systemMenu->Items()->Add(mnuCheckPC);
    SetSystemMenu(systemMenu);
    AddLanguageMenu(this, [this](const std::wstring& Line) { Log(Line); });
    KeyPreview = true;
    OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };

    // "Kill now" sits in the top-right corner above the first step, "Check All"
    // at the right end of the last step's row; the rows leave room for them.
    const TRect area = grpCleanup->AlignArea();
    chkKillProc->Margins().SetTop(kCornerRoom);
    chkRunInstaller->Margins().SetRight(kCheckAllWidth + 14);
    btnKill->SetBounds(area.Right - kKillWidth - 6, area.Top, kKillWidth, kButtonHeight);
    btnCheckAll->SetBounds(area.Right - kCheckAllWidth - 6, chkRunInstaller->Top() + (kStepHeight - kButtonHeight) / 2,
                           kCheckAllWidth, kButtonHeight);
    // The last row moves with the group's caption font, and at other display
    // scales by the rounding of each row's lengths: "Check All" stays centred on it.
    grpCleanup->OnAligned = [this](TObject*) {
        btnCheckAll->SetTop(chkRunInstaller->Top() + (chkRunInstaller->Height() - btnCheckAll->Height()) / 2);
    };
    OnResize = [this](TObject*) { FitLogPane(); };
}

void TMainForm::FitLogPane()
{
    // The height the group needs for every step, the game folder row and the big button.
    const int stepsBottom = chkRunInstaller->Top() + chkRunInstaller->Height() + chkRunInstaller->Margins().Bottom();
    const int frameBelow = grpCleanup->Height() - grpCleanup->AlignArea().Bottom;
    const int needed = stepsBottom + Panel1->Height() + btnClean->Height() + frameBelow;
    const int room = ClientHeight() - StatBar->Height() - (pbCountdown->Visible() ? pbCountdown->Height() : 0) - needed;
    if (room >= mmo->ScaleValue(kMemoMinHeight)) {
        // Below the steps, lower than designed when the window is low.
        const int height = std::min(room, mmo->ScaleValue(kMemoHeight));
        if (mmo->Align() != alBottom) {
            mmo->SetBounds(0, 0, ClientWidth(), height); // above the status bar, which ends lower
            mmo->SetAlign(alBottom);
            Image1->Show();
        }
        mmo->SetHeight(height);
    } else if (mmo->Align() != alClient) {
        // Too low for both: the log takes the picture's place beside the steps.
        Image1->Hide();
        mmo->SetAlign(alClient);
    }
}

TCheckBox* TMainForm::AddStep(const std::wstring& Name, const std::wstring& Caption, const std::wstring& Hint,
                              bool Ticked)
{
    auto* box = new TCheckBox(this);
    box->SetName(Name);
    box->SetParent(grpCleanup);
    box->SetCaption(Caption);
    box->SetHint(Hint);
    box->SetChecked(Ticked);
    box->SetBounds(0, grpCleanup->ControlCount() * (kStepHeight + 4), kGroupWidth, kStepHeight);
    box->Margins().SetBounds(10, 2, 10, 2);
    box->SetAlignWithMargins(true);
    box->SetAlign(alTop);
    return box;
}

std::vector<TCheckBox*> TMainForm::FolderCheckBoxes() const
{
    return {chkBattleNet, chkBNetComp,   chkBlizzard,  chkAllUsers,
            chkLocalApp,  chkRoamingApp, chkDocuments, chkProgFiles};
}

std::vector<TCheckBox*> TMainForm::StepCheckBoxes() const
{
    std::vector<TCheckBox*> boxes;
    for (TControl* control : grpCleanup->ControlList())
        if (auto* box = dynamic_cast<TCheckBox*>(control)) boxes.push_back(box);
    return boxes;
}

void TMainForm::Log(const std::wstring& Line)
{
    mmo->Lines().Add(Line);
    mmo->ScrollToEnd();
}

void TMainForm::SetStatus(const std::wstring& Text)
{
    StatBar->SetSimpleText(Text);
    StatBar->Repaint();
}

void TMainForm::SetControlsEnabled(bool Enabled)
{
    FRunning = !Enabled;
    btnClean->SetEnabled(Enabled);
    btnCheckAll->SetEnabled(Enabled);
    btnHelpLocate->SetEnabled(Enabled);
    for (TCheckBox* box : StepCheckBoxes()) box->SetEnabled(Enabled);
    mnuCheckPC->Enabled = Enabled;
    SetStatus(Enabled ? L"Ready." : L"Working...");
}

void TMainForm::btnCheckAllClick(TObject*)
{
    for (TCheckBox* box : StepCheckBoxes()) box->SetChecked(true);
}

void TMainForm::btnKillClick(TObject*) { KillBlizzardProcesses(); }

void TMainForm::btnHelpLocateClick(TObject*)
{
    for (const std::wstring& line : HelpLocateLines()) Log(line);
}

void TMainForm::KillBlizzardProcesses()
{
    Log(L"Killing Blizzard processes...");
    for (const std::wstring& name : BlizzardProcessNames()) {
        if (!ProcessRunning(name))
            Log(L"  Not running: " + name);
        else if (KillProcess(name))
            Log(L"  Killed: " + name);
        else
            Log(L"  FAILED to kill: " + name);
    }
}

void TMainForm::StopCountdown()
{
    tmrCountdown->SetEnabled(false);
    pbCountdown->SetVisible(false);
}

void TMainForm::FormPostInitialize()
{
    TQuillForm::FormPostInitialize();
    const std::wstring detected = DetectSC2Path();
    if (!detected.empty()) edtSC2Path->SetText(detected);
    InitializeApp();
    Show();
}

TMainForm::~TMainForm()
{
    ReleaseDownloader();
    ReleaseCheck();
}

void TMainForm::FormPreRelease()
{
    TQuillForm::FormPreRelease();
    StopCountdown();
    // A download or a check still running reports to nobody: its completion
    // must not reach a window that is going away.
    ReleaseDownloader();
    ReleaseCheck();
    WriteMissingInstallerSettings();
}

void TMainForm::LogRefusedClose() { Log(L"Please wait for the current operation to finish."); }

bool TMainForm::CloseQuery()
{
    // Refused before the base form's release step, so a busy window keeps its state.
    if (FRunning) {
        LogRefusedClose();
        return false;
    }
    return TQuillForm::CloseQuery();
}

void TMainForm::FormClose(TObject*, TCloseAction& Action)
{
    if (FRunning) {
        Action = caNone;
        LogRefusedClose();
        return;
    }
    Action = caFree;
}

const std::vector<std::wstring>& BlizzardProcessNames()
{
    static const std::vector<std::wstring> names = {L"Battle.net.exe", L"Agent.exe", L"BlizzardError.exe",
                                                    L"Battle.net-Setup.exe", L"Blizzard Update Agent.exe"};
    return names;
}

namespace {

// The game registers its icon as the path of an executable inside its folder,
// usually "<game>\Support\SC2Switcher.exe", quoted and with an icon index.
const wchar_t* const kSC2CapabilitiesKey = L"SOFTWARE\\WOW6432Node\\Blizzard Entertainment\\StarCraft II\\Capabilities";
const wchar_t* const kStandardSC2Folders[] = {L"C:\\Program Files (x86)\\StarCraft II\\",
                                              L"C:\\Program Files\\StarCraft II\\"};

// The folder of the icon path: quotes and icon index dropped, "\Support\" climbed out of.
std::wstring SC2FolderFromIcon(std::wstring icon)
{
    if (!icon.empty() && icon.front() == L'"') icon.erase(0, 1);
    if (const size_t quote = icon.find(L'"'); quote != std::wstring::npos) icon.resize(quote);
    const size_t separator = icon.find_last_of(L"\\:");
    std::wstring folder = separator == std::wstring::npos ? std::wstring() : icon.substr(0, separator + 1);
    constexpr std::wstring_view kSupport = L"\\Support\\";
    if (folder.size() >= kSupport.size() &&
        SameTextAscii(std::wstring_view(folder).substr(folder.size() - kSupport.size()), kSupport))
        folder.resize(folder.size() - kSupport.size() + 1); // keeps the game folder's backslash
    return folder;
}

} // namespace

std::wstring DetectSC2Path()
{
    // A guess for the user's convenience, from a value any installer can
    // write: whatever fails here (a value of another type, say) only means
    // that nothing was found there, and the start-up goes on.
    std::wstring result;
    try {
        const std::wstring icon =
            RegistryReadString(HKEY_LOCAL_MACHINE, kSC2CapabilitiesKey, L"ApplicationIcon", L"");
        if (!icon.empty()) {
            result = SC2FolderFromIcon(icon);
            if (!platform::DirectoryExists(result)) result.clear();
        }
    } catch (const std::exception&) {
        result.clear();
    }
    if (result.empty())
        for (const wchar_t* folder : kStandardSC2Folders)
            if (platform::DirectoryExists(folder)) return folder;
    return result;
}

const std::vector<std::wstring>& HelpLocateLines()
{
    static const std::vector<std::wstring> lines = {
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
    return lines;
}
