// The application services against Wine's registry, window messages and
// cmd.exe: a second process hands its command line to a window of this one.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/platform/Platform.h"
#include "tests/services/ServiceTestSupport.h"
#include "visual/QuillVcl.Common.ExecuteProc.h"
#include "visual/QuillVcl.Common.Registry.h"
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
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, uninstallKey, L"UninstallString"),
              L"C:\\Program Files\\Unsnarler\\Uninstall.exe");
    EXPECT_EQ(ReadAppDataFolder(app), L"C:\\users\\me\\AppData\\Roaming\\Unsnarler\\");
    EXPECT_EQ(ReadInstallationFolder(app), L"C:\\Program Files\\Unsnarler\\");
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, L"Software\\PrismWorks\\" + app, L"Install path"),
              L"C:\\Program Files\\Unsnarler\\");

    RegDeleteTreeW(HKEY_CURRENT_USER, uninstallKey.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\PrismWorks\\" + app).c_str());
}

TEST(SelfDeletion, ScriptInTheAnsiCodePageDeletesTheProgramAndItself)
{
    // The script's text is in the ANSI code page.
    EXPECT_EQ(SelfDeleteScript(L"C:\\M\u00fcll\\A.exe", L"C:\\T\\A.BAT"),
              ":delete_exe\r\ndel \"C:\\M\xFCll\\A.exe\"\r\nif exist \"C:\\M\xFCll\\A.exe\" goto delete_exe\r\n"
              "del \"C:\\T\\A.BAT\"\r\n");

    const std::wstring folder = MakeScratchFolder(L"SelfDelete");
    const std::wstring victim = CopyHelperAs(folder, L"Victim.exe");
    const std::wstring script = SelfDeleteScriptPath(L"Victim");
    EXPECT_EQ(script.substr(script.size() - 11), L"\\Victim.BAT");

    const std::string expected = ":delete_exe\r\n"
                                 "del \"" + WideToAnsi(victim) + "\"\r\n"
                                 "if exist \"" + WideToAnsi(victim) + "\" goto delete_exe\r\n"
                                 "del \"" + WideToAnsi(script) + "\"\r\n";
    EXPECT_EQ(SelfDeleteScript(victim, script), expected);

    // The program still runs for a moment when the script starts: the script
    // keeps trying until it is gone.
    TStartedProcesses running;
    running.Start(victim, L"2");
    ASSERT_TRUE(StartSelfDeleteScript(victim, L"Victim"));
    EXPECT_EQ(ReadTextFile(script).substr(0, 13), ":delete_exe\r\n");
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = !platform::FileExists(victim) && !platform::FileExists(script);
        if (!gone) Sleep(50);
    }
    EXPECT_TRUE(gone) << "program or script left behind";
    RemoveTree(folder);
}

TEST(SingleInstance, LongClassNamesAreRefused)
{
    EXPECT_EQ(CheckSingleInstanceClassName(std::wstring(63, L'c')), std::wstring(63, L'c'));
    EXPECT_THROW(CheckSingleInstanceClassName(std::wstring(64, L'c')), EQuillError);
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
    // Runs the second instance and handles messages until it has ended.
    DWORD RunSecond(const std::wstring& args)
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
