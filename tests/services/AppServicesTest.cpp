// The application services against Wine's registry, window messages and
// cmd.exe: a second process hands its command line to a window of this one.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <set>
#include <string>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.IO.h"
#include "core/platform/Platform.h"
#include "tests/services/ServiceTestSupport.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/LauncherMachine.h"
#include "visual/QuillVcl.Common.ExecuteProc.h"
#include "visual/QuillVcl.Common.IO.h"
#include "visual/QuillVcl.Common.Registry.h"
#include "visual/QuillVcl.Visual.AppData.h"
#include "visual/QuillVcl.Visual.AppDataForm.h"
#include "visual/QuillVcl.Visual.AppServices.h"

namespace {

const wchar_t* const kRunKeyRelative = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

TEST(StartWithWindows, QuotedValueIsWrittenAndDeleted)
{
    EXPECT_TRUE(RunFileAtStartUp(L"D:\\Tools\\Unsnarler.exe", true));
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kRunKeyRelative, L"Unsnarler", L"missing"),
              L"\"D:\\Tools\\Unsnarler.exe\"");
    EXPECT_TRUE(RunFileAtStartUp(L"D:\\Tools\\Unsnarler.exe", false));
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kRunKeyRelative, L"Unsnarler", L"missing"), L"missing");

    // The running program: the test executable itself.
    const std::wstring exe = platform::ExecutablePath();
    EXPECT_TRUE(RunSelfAtStartUp(true));
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kRunKeyRelative, L"services_tests", L"missing"),
              L"\"" + exe + L"\"");
    EXPECT_TRUE(RunSelfAtStartUp(false));
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kRunKeyRelative, L"services_tests", L"missing"), L"missing");
    // Unregistering what is not registered is no failure.
    EXPECT_TRUE(RunSelfAtStartUp(false));

    // A value the registry refuses (its names hold at most 16383 characters) is a failure.
    const std::wstring tooLong = L"C:\\" + std::wstring(20000, L'a') + L".exe";
    EXPECT_FALSE(RunFileAtStartUp(tooLong, true));
}

TEST(FolderEntries, UninstallerAndFolderEntriesAreWrittenAndRead)
{
    const std::wstring app = L"UnsnarlerServicesTest";
    const std::wstring uninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + app;
    RegDeleteTreeW(HKEY_CURRENT_USER, uninstallKey.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\PrismWorks\\" + app).c_str());
    EXPECT_EQ(ReadAppDataFolder(app), L"");
    EXPECT_EQ(ReadInstallationFolder(app), L"");

    RegisterUninstaller(app, L"C:\\Program Files\\Unsnarler\\", L"C:\\users\\me\\AppData\\Roaming\\Unsnarler\\");
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, uninstallKey, L"DisplayName"), app);
    // Explorer with the program selected: quoted, and naming files that exist.
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, uninstallKey, L"UninstallString"),
              L"\"" + std::wstring(windows) + L"\\explorer.exe\" /select,\"C:\\Program Files\\Unsnarler\\services_tests.exe\"");
    EXPECT_EQ(ReadAppDataFolder(app), L"C:\\users\\me\\AppData\\Roaming\\Unsnarler\\");
    EXPECT_EQ(ReadInstallationFolder(app), L"C:\\Program Files\\Unsnarler\\");
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, L"Software\\PrismWorks\\" + app, L"Install path"),
              L"C:\\Program Files\\Unsnarler\\");

    RegDeleteTreeW(HKEY_CURRENT_USER, uninstallKey.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\PrismWorks\\" + app).c_str());
}

// A registry link that any program of the user can put at one of the keys is
// not written through: the key it points at stays as it was, and the other
// entries are still written.
TEST(FolderEntries, RegistryLinkAtAnEntrysKeyIsNotWrittenThrough)
{
    const std::wstring app = L"UnsnarlerServicesLinkTest";
    const std::wstring uninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + app;
    const std::wstring folderKey = L"Software\\PrismWorks\\" + app;
    const std::wstring target = L"Software\\UnsnarlerLinkTarget";
    for (const std::wstring& linked : {uninstallKey, folderKey}) {
        SCOPED_TRACE(WideToUtf8(linked));
        RegDeleteTreeW(HKEY_CURRENT_USER, uninstallKey.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, folderKey.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, target.c_str());
        ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, target, L"Kept", L"as it was"));
        {
            TRegistryLink link(HKEY_CURRENT_USER, linked, target);
            RegisterUninstaller(app, L"C:\\Program Files\\Unsnarler\\", L"C:\\users\\me\\Unsnarler\\");
            EXPECT_TRUE(link.Exists());
        }
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, target.c_str(), 0, KEY_READ, &key));
        DWORD values = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                         nullptr);
        RegCloseKey(key);
        EXPECT_EQ(1u, values);
        const std::wstring other = linked == uninstallKey ? folderKey : uninstallKey;
        const std::wstring otherValue = linked == uninstallKey ? L"Install path" : L"DisplayName";
        EXPECT_NE(RegistryReadString(HKEY_CURRENT_USER, other, otherValue), L"");
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, uninstallKey.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, folderKey.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, target.c_str());
}

// The script as cmd.exe reads it, for the program Exe and the script Script
// (both already in the console page), with the pause between tries.
std::string ExpectedScript(const std::string& exe, const std::string& script, int tries)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return "set tries=0\r\n:delete_exe\r\ndel \"" + exe + "\"\r\nif not exist \"" + exe +
           "\" goto delete_script\r\nset /a tries+=1\r\nif %tries% geq " + std::to_string(tries) +
           " goto delete_script\r\n\"" + WideToUtf8(system) + "\\ping.exe\" -n 2 127.0.0.1 >nul\r\n"
           "goto delete_exe\r\n:delete_script\r\ndel \"" + script + "\"\r\n";
}

TEST(SelfDeletion, TheScriptNamesEveryPathExactly)
{
    // cmd.exe reads batch files in the OEM code page: "\u00fc" is 0x81 there
    // (437 and 850 alike), 0xFC in the ANSI page.
    EXPECT_EQ(SelfDeleteScript(L"C:\\M\u00fcll\\A.exe", L"C:\\T\\A.BAT"),
              ExpectedScript("C:\\M\x81ll\\A.exe", "C:\\T\\A.BAT", kSelfDeleteTries));
    // "%" is doubled, since cmd expands it even between quotes; a "%s" in a
    // path is text, not a place for the next value.
    EXPECT_EQ(SelfDeleteScript(L"C:\\%s\\50%off\\A.exe", L"C:\\T%\\A.BAT", 3),
              ExpectedScript("C:\\%%s\\50%%off\\A.exe", "C:\\T%%\\A.BAT", 3));
    // What the console page cannot hold is not written as a "?" wildcard.
    EXPECT_EQ(SelfDeleteScript(L"C:\\Smile \U0001F600\\A.exe", L"C:\\T\\A.BAT"), "");
}

// The temporary folder in its long form, where the scripts go.
std::wstring LongTempFolder()
{
    wchar_t longForm[MAX_PATH] = {};
    const DWORD n = GetLongPathNameW(platform::TempFolder().c_str(), longForm, MAX_PATH);
    return n > 0 && n < MAX_PATH ? Trail(longForm) : platform::TempFolder();
}

// The script's name cannot be known beforehand: each is new, in the long
// temporary folder, with 32 random hexadecimal digits after the program's name.
TEST(SelfDeletion, EveryScriptGetsANewUnguessableName)
{
    const std::wregex shape(LR"(.*\\Victim-[0-9a-f]{32}\.BAT)");
    std::set<std::wstring> names;
    for (int i = 0; i < 20; ++i) {
        const std::wstring path = NewSelfDeleteScriptPath(L"Victim");
        EXPECT_TRUE(std::regex_match(path, shape)) << WideToUtf8(path);
        EXPECT_EQ(ExtractFolder(path, true), LongTempFolder());
        names.insert(path);
    }
    EXPECT_EQ(names.size(), 20u);
}

// Under the real cmd.exe: the program in a folder whose name cmd could misread
// is deleted, and a program at the path a misreading would give stays. The
// program still runs for a moment when the script starts, so the script keeps
// trying until it is gone.
TEST(SelfDeletion, TheScriptDeletesTheProgramAndNothingElse)
{
    struct Case {
        std::wstring Folder;  // the program's folder
        std::wstring Misread; // a folder that a misreading of the script would name, or empty
    };
    const Case cases[] = {
        {L"SelfDelete 50%off", L"SelfDelete 50off"},
        {L"SelfDelete %TEMP%x", L""},
        {L"SelfDelete %s and %s", L""},
        {L"SelfDelete a&b ^c (d)", L"SelfDelete a"},
        {L"SelfDelete M\u00fcll", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Folder));
        const std::wstring folder = MakeScratchFolder(c.Folder);
        const std::wstring victim = CopyHelperAs(folder, L"Victim.exe");
        // A bystander where a misread path would point.
        std::wstring bystander;
        if (!c.Misread.empty())
            bystander = CopyHelperAs(MakeScratchFolder(c.Misread), L"Victim.exe");
        TStartedProcesses running;
        running.Start(victim, L"2");
        std::wstring script;
        ASSERT_TRUE(StartSelfDeleteScript(victim, L"Victim", &script));
        EXPECT_EQ(script.rfind(LongTempFolder() + L"Victim-", 0), 0u) << WideToUtf8(script);
        bool gone = false;
        for (int i = 0; i < 400 && !gone; ++i) {
            gone = !platform::FileExists(victim) && !platform::FileExists(script);
            if (!gone) Sleep(50);
        }
        EXPECT_TRUE(gone) << "program or script left behind";
        if (!bystander.empty()) {
            EXPECT_TRUE(platform::FileExists(bystander)) << "deleted a program the script does not name";
            RemoveTree(ExtractFolder(bystander, true));
        }
        RemoveTree(folder);
    }
}

// A program that cannot be deleted (another process holds it open without
// sharing deletion) is given up after the tries: the script ends, deletes
// itself and leaves the program in place.
TEST(SelfDeletion, TheScriptGivesUpOnAProgramItCannotDelete)
{
    const std::wstring folder = MakeScratchFolder(L"SelfDelete held");
    const std::wstring held = CopyHelperAs(folder, L"Held.exe");
    HANDLE lock = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    std::wstring script;
    ASSERT_TRUE(StartSelfDeleteScript(held, L"Held", &script, 3));
    bool ended = false;
    for (int i = 0; i < 900 && !ended; ++i) {
        ended = !platform::FileExists(script);
        if (!ended) Sleep(50);
    }
    CloseHandle(lock);
    EXPECT_TRUE(ended) << "the script still runs after three tries";
    EXPECT_TRUE(platform::FileExists(held));
    RemoveTree(folder);
}

// A program whose path the script cannot name stays, and no script is started.
TEST(SelfDeletion, APathTheConsolePageCannotHoldStartsNoScript)
{
    const std::wstring odd = MakeScratchFolder(L"SelfDelete \U0001F600");
    const std::wstring kept = CopyHelperAs(odd, L"Kept.exe");
    std::wstring script = L"(none)";
    EXPECT_FALSE(StartSelfDeleteScript(kept, L"Kept", &script));
    EXPECT_EQ(script, L"(none)");
    std::wstring left;
    for (const auto& entry : platform::ListFolder(platform::TempFolder()))
        if (entry.Name.rfind(L"Kept-", 0) == 0) left = entry.Name;
    EXPECT_EQ(left, L"") << "a script was written";
    Sleep(500);
    EXPECT_TRUE(platform::FileExists(kept));
    RemoveTree(odd);
}

TEST(Restart, TheProgramStartsAgainWithoutArgumentsAndTheRunningOneEnds)
{
    const std::wstring folder = MakeScratchFolder(L"Restart");
    const std::wstring marker = folder + L"restarted.txt";
    TStartedProcesses first;
    HANDLE process = first.Start(TestProgramFolder() + L"ServicesHelper.exe", L"--restart \"" + marker + L"\"");
    ASSERT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u) << "the application was not asked to terminate";
    std::string written;
    for (int i = 0; i < 200 && written.empty(); ++i) {
        if (platform::FileExists(marker)) written = ReadFileBytes(marker);
        if (written.empty()) Sleep(50);
    }
    EXPECT_EQ(written, "arguments: 0");
    RemoveTree(folder);
}

TEST(Priority, MaxPriorityAsksForRealTime)
{
    const DWORD before = GetPriorityClass(GetCurrentProcess());
    SetMaxPriority();
    const DWORD after = GetPriorityClass(GetCurrentProcess());
    SetPriorityClass(GetCurrentProcess(), before);
    // Without the privilege Windows grants the highest class it allows.
    EXPECT_TRUE(after == REALTIME_PRIORITY_CLASS || after == HIGH_PRIORITY_CLASS) << after;
    EXPECT_NE(after, before);
}

TEST(SingleInstance, LongClassNamesAreRefused)
{
    EXPECT_EQ(CheckSingleInstanceClassName(std::wstring(63, L'c')), std::wstring(63, L'c'));
    EXPECT_THROW(CheckSingleInstanceClassName(std::wstring(64, L'c')), EQuillError);
}

// Runs ServicesHelper.exe as a second instance with the arguments and handles
// this thread's messages until it has ended; its exit code.
DWORD RunSecondInstance(const std::wstring& args)
{
    TStartedProcesses second;
    HANDLE process = second.Start(TestProgramFolder() + L"ServicesHelper.exe", args);
    while (MsgWaitForMultipleObjects(1, &process, FALSE, 20000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    DWORD code = 99;
    GetExitCodeProcess(process, &code);
    return code;
}

// The first instance: a window of a fixed class on this thread that records
// every record it receives and answers as the application object does.
struct TFirstInstance {
    static constexpr const wchar_t* kClass = L"UnsnarlerServicesTestInstance";
    HWND Window = nullptr;
    std::vector<TCopyData> Received;
    std::vector<unsigned> ByteCounts;
    static inline TFirstInstance* Current = nullptr;

    TFirstInstance()
    {
        Current = this;
        WNDCLASSW cls = {};
        cls.lpfnWndProc = &Proc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = kClass;
        RegisterClassW(&cls);
        Window = CreateWindowW(kClass, L"First", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }
    ~TFirstInstance()
    {
        DestroyWindow(Window);
        UnregisterClassW(kClass, GetModuleHandleW(nullptr));
        Current = nullptr;
    }
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COPYDATA && Current) {
            const TCopyData data = DecodeCopyData(RegisterCopyDataID(), lParam);
            if (data.Kind == TCopyDataKind::Foreign) return 0;
            Current->Received.push_back(data);
            Current->ByteCounts.push_back(reinterpret_cast<const COPYDATASTRUCT*>(lParam)->cbData);
            ShowWindow(window, SW_RESTORE);
            return data.Kind == TCopyDataKind::CommandLine ? kCopyDataReceived : 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    DWORD RunSecond(const std::wstring& args) { return RunSecondInstance(args); }
};

TEST(SingleInstance, SecondInstanceHandsItsCommandLineToTheFirst)
{
    EXPECT_FALSE(InstanceRunning(TFirstInstance::kClass));
    TFirstInstance first;
    ASSERT_NE(first.Window, nullptr);
    EXPECT_TRUE(InstanceRunning(TFirstInstance::kClass));
    ShowWindow(first.Window, SW_MINIMIZE);

    EXPECT_EQ(first.RunSecond(std::wstring(L"--resurrect ") + TFirstInstance::kClass + L" \"-open x.txt\""), 0u);
    ASSERT_EQ(first.Received.size(), 1u);
    EXPECT_EQ(first.ByteCounts[0], 22u);
    EXPECT_EQ(first.Received[0].FirstInstance, L"-open x.txt");
    EXPECT_FALSE(IsIconic(first.Window)) << "not restored";

    // An empty command line delivers nothing, but the window is restored.
    ShowWindow(first.Window, SW_MINIMIZE);
    EXPECT_EQ(first.RunSecond(std::wstring(L"--resurrect ") + TFirstInstance::kClass), 0u);
    ASSERT_EQ(first.Received.size(), 2u);
    EXPECT_EQ(first.Received[1].Kind, TCopyDataKind::Empty);
    EXPECT_EQ(first.Received[1].FirstInstance, L"");
    EXPECT_FALSE(IsIconic(first.Window));
}

TEST(SingleInstance, RecordsOfOtherSendersAndMissingInstances)
{
    COPYDATASTRUCT foreign = {};
    foreign.dwData = RegisterCopyDataID() + 1;
    foreign.cbData = 4;
    foreign.lpData = const_cast<wchar_t*>(L"ab");
    EXPECT_EQ(DecodeCopyData(RegisterCopyDataID(), reinterpret_cast<intptr_t>(&foreign)).Kind, TCopyDataKind::Foreign);
    EXPECT_FALSE(ResurrectInstance(L"UnsnarlerNoSuchInstanceClass", RegisterCopyDataID(), L"-open x.txt"));
}

} // namespace

namespace {

TEST(FilePrompts, AcceptedNameSetsTheLastUsedFolderACancelLeavesBoth)
{
    const std::wstring folder = MakeScratchFolder(L"Prompt");
    std::wstring name = folder + L"report.txt";
    std::wstring lastUsed = L"C:\\before\\";
    {
        TWindowWatcher watcher(IDOK);
        EXPECT_TRUE(PromptForFileName(name, true, L"", L"txt", L"Save report", InitialFolderOf(name), lastUsed));
    }
    EXPECT_EQ(name, folder + L"report.txt");
    EXPECT_EQ(lastUsed, folder);

    lastUsed = L"C:\\before\\";
    {
        TWindowWatcher watcher(IDCANCEL);
        EXPECT_FALSE(PromptForFileName(name, false, L"", L"", L"Load report", folder, lastUsed));
    }
    EXPECT_EQ(name, folder + L"report.txt");
    EXPECT_EQ(lastUsed, L"C:\\before\\");
    RemoveTree(folder);
}

} // namespace

namespace {

// A program on the frame that wants to be found: its main form carries the
// single-instance class and hands what a second instance sends to ExtractData.
class TInstanceForm : public TQuillForm {
public:
    explicit TInstanceForm(TComponent* AOwner) : TQuillForm(AOwner) { SetBounds(100, 100, 400, 300); }
    struct TArrival {
        bool Extracted;
        std::wstring FirstInstance;
        intptr_t Result;
    };
    std::vector<TArrival> Arrivals;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TQuillForm::CreateParams(Params);
        AppData->SetSingleInstanceName(Params);
    }
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_COPYDATA) {
            std::wstring firstInstance = L"not cleared";
            const bool extracted = AppData->ExtractData(Message, firstInstance);
            Arrivals.push_back({extracted, firstInstance, Message.Result});
            if (extracted) return;
        }
        TQuillForm::WndProc(Message);
    }
};

class FrameServices : public FrameFixture {
protected:
    std::wstring className;
    TInstanceForm* mainForm = nullptr;

    FrameServices() : FrameFixture(L"QuillServices"), className(L"UnsnarlerInstance" + tag) {}
    void SetUp() override
    {
        FrameFixture::SetUp();
        AppData = new TAppData(appName, className, false);
    }
};

TEST_F(FrameServices, SecondInstanceHandsItsCommandLineToTheMainForm)
{
    EXPECT_FALSE(AppData->InstanceRunning());
    AppData->CreateMainForm(mainForm, false, true, asNone);
    EXPECT_TRUE(AppData->InstanceRunning());
    const HWND window = static_cast<HWND>(mainForm->Handle());
    wchar_t windowClass[64] = {};
    GetClassNameW(window, windowClass, 64);
    EXPECT_EQ(windowClass, className);

    AppData->Minimize();
    EXPECT_TRUE(AppData->StartMinim);
    EXPECT_EQ(RunSecondInstance(L"--resurrect " + className + L" \"-open x.txt\""), 0u);
    ASSERT_EQ(mainForm->Arrivals.size(), 1u);
    EXPECT_TRUE(mainForm->Arrivals[0].Extracted);
    EXPECT_EQ(mainForm->Arrivals[0].FirstInstance, L"-open x.txt");
    EXPECT_EQ(mainForm->Arrivals[0].Result, kCopyDataReceived);
    EXPECT_FALSE(IsIconic(window)) << "not restored";
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(AppData->StartMinim);

    // An empty command line brings nothing, but the window comes back all the same.
    AppData->Minimize();
    EXPECT_EQ(RunSecondInstance(L"--resurrect " + className), 0u);
    ASSERT_EQ(mainForm->Arrivals.size(), 2u);
    EXPECT_FALSE(mainForm->Arrivals[1].Extracted);
    EXPECT_EQ(mainForm->Arrivals[1].FirstInstance, L"");
    EXPECT_EQ(mainForm->Arrivals[1].Result, 0);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_FALSE(AppData->StartMinim);

    // A record with another tag is left alone: no command line, no restore.
    AppData->Minimize();
    COPYDATASTRUCT foreign = {};
    foreign.dwData = AppData->CopyDataID + 1;
    foreign.cbData = 4;
    foreign.lpData = const_cast<wchar_t*>(L"ab");
    EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&foreign)), 0);
    ASSERT_EQ(mainForm->Arrivals.size(), 3u);
    EXPECT_FALSE(mainForm->Arrivals[2].Extracted);
    EXPECT_EQ(mainForm->Arrivals[2].FirstInstance, L"");
    EXPECT_TRUE(AppData->StartMinim);
}

TEST_F(FrameServices, TooLongAnInstanceClassIsRefusedBeforeAnyWindowIsMade)
{
    FinalizeApplication();
    TAppDataCore::ForgetProcessStateForTests();
    AppData = new TAppData(appName, std::wstring(64, L'c'), false);
    try {
        AppData->CreateMainForm(mainForm, false, true, asNone);
        FAIL() << "a 64-character class name was accepted";
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"SetSingleInstanceName: the window class name is longer than 63 characters: " +
                                   std::wstring(64, L'c'));
    }
}

TEST_F(FrameServices, RestoreNeedsAMainForm)
{
    try {
        AppData->Restore();
        FAIL();
    } catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"MainForm not created! Call CreateMainForm first.");
    }
}

TEST_F(FrameServices, FilePromptsStartInTheDataFolderOrTheFilesFolderAndRememberTheLastFolder)
{
    AppData->CreateMainForm(mainForm, false, true, asNone);
    const std::wstring folder = MakeScratchFolder(L"FramePrompt");

    // The folder of the name given; accepting keeps the name and remembers its folder.
    std::wstring name = folder + L"report.txt";
    {
        TWindowWatcher watcher(IDOK);
        EXPECT_TRUE(AppData->PromptToSaveFile(name, L"Text (*.txt)|*.txt", L"txt", L"Save report"));
    }
    EXPECT_EQ(name, folder + L"report.txt");
    EXPECT_EQ(AppData->LastUsedFolder(), folder);

    // No folder given: a bare name lands in the data folder.
    AppData->SetLastUsedFolder(L"C:\\before\\");
    name = L"notes.txt";
    {
        TWindowWatcher watcher(IDOK);
        EXPECT_TRUE(AppData->PromptForFileName(name, true, L"", L"txt", L"Save notes", L""));
    }
    EXPECT_EQ(name, TAppData::AppDataFolder(false) + L"notes.txt");
    EXPECT_EQ(AppData->LastUsedFolder(), TAppData::AppDataFolder(false));

    // A cancelled open dialog changes neither.
    name = folder + L"missing.txt";
    {
        TWindowWatcher watcher(IDCANCEL);
        EXPECT_FALSE(AppData->PromptToLoadFile(name, L"", L"Load report"));
    }
    EXPECT_EQ(name, folder + L"missing.txt");
    EXPECT_EQ(AppData->LastUsedFolder(), TAppData::AppDataFolder(false));
    RemoveTree(folder);
}

} // namespace
