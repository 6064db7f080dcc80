#include "tests/services/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/QuillCore.Encoding.h"
#include "core/platform/Platform.h"

std::wstring MakeScratchFolder(const std::wstring& name)
{
    const std::wstring folder = platform::TempFolder() + L"UnsnarlerTests\\" + name + L"\\";
    EXPECT_TRUE(MakeEmptyFolder(folder)) << "cannot create scratch folder";
    return folder;
}

std::wstring CopyHelperAs(const std::wstring& folder, const std::wstring& exeName)
{
    const std::wstring target = folder + exeName;
    EXPECT_TRUE(CopyFileTo(TestProgramFolder() + L"ServicesHelper.exe", target)) << "cannot copy the helper program";
    return target;
}

void WriteTextFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

TStartedProcesses::~TStartedProcesses()
{
    for (HANDLE process : FProcesses) {
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
        }
        CloseHandle(process);
    }
}

HANDLE TStartedProcesses::Start(const std::wstring& exePath, const std::wstring& args)
{
    std::wstring commandLine = L"\"" + exePath + L"\"";
    if (!args.empty()) commandLine += L" " + args;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start the helper program, error " << GetLastError();
        return nullptr;
    }
    CloseHandle(info.hThread);
    FProcesses.push_back(info.hProcess);
    return info.hProcess;
}

std::vector<unsigned long> TStartedProcesses::Ids() const
{
    std::vector<unsigned long> ids;
    for (HANDLE process : FProcesses) ids.push_back(GetProcessId(process));
    return ids;
}

bool TStartedProcesses::AllEndedWithin(DWORD milliseconds) const
{
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (HANDLE process : FProcesses) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        if (WaitForSingleObject(process, left) != WAIT_OBJECT_0) return false;
    }
    return true;
}


TWindowWatcher::TWindowWatcher(int answer, const std::wstring& typed) : FAnswer(answer), FTyped(typed)
{
    InitializeCriticalSection(&FLock);
    FStartedAt = GetTickCount64();
    FThread = CreateThread(nullptr, 0, &TWindowWatcher::Run, this, 0, nullptr);
}

TWindowWatcher::~TWindowWatcher()
{
    InterlockedExchange(&FStop, 1);
    WaitForSingleObject(FThread, INFINITE);
    CloseHandle(FThread);
    DeleteCriticalSection(&FLock);
}

std::vector<TWindowWatcher::TSeen> TWindowWatcher::Seen()
{
    EnterCriticalSection(&FLock);
    std::vector<TSeen> copy = FSeen;
    LeaveCriticalSection(&FLock);
    return copy;
}

DWORD WINAPI TWindowWatcher::Run(void* self)
{
    auto* watcher = static_cast<TWindowWatcher*>(self);
    while (!InterlockedCompareExchange(&watcher->FStop, 0, 0)) {
        watcher->Poll();
        Sleep(20);
    }
    return 0;
}

namespace {

std::wstring WindowText(HWND window)
{
    wchar_t text[2048] = {};
    // Not GetWindowText: the window belongs to a thread that may be busy.
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &length);
    return text;
}

// Window enumeration callbacks (stdcall, so no lambdas on 32-bit builds).
BOOL CALLBACK CollectOwnVisibleWindow(HWND window, LPARAM list)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectOwnWindow(HWND window, LPARAM list)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectChildText(HWND child, LPARAM texts)
{
    const std::wstring text = WindowText(child);
    if (!text.empty()) reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(text);
    return TRUE;
}

BOOL CALLBACK FindEdit(HWND window, LPARAM found)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (_wcsicmp(className, L"Edit") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND FindEditBox(HWND dialog)
{
    HWND edit = nullptr;
    EnumChildWindows(dialog, &FindEdit, reinterpret_cast<LPARAM>(&edit));
    return edit;
}

} // namespace

void TWindowWatcher::Poll()
{
    std::vector<HWND> windows;
    EnumWindows(&CollectOwnVisibleWindow, reinterpret_cast<LPARAM>(&windows));
    const ULONGLONG now = GetTickCount64();
    if (!FStallReported && now - FStartedAt >= StallSeconds * 1000) {
        const bool dialogShown = std::any_of(windows.begin(), windows.end(), [this](HWND window) {
            return std::any_of(FKnown.begin(), FKnown.end(),
                               [window](const TKnown& k) { return k.Window == window && k.Dialog; });
        });
        if (dialogShown || FKnown.empty()) {
            FStallReported = true;
            ReportStallAndCancel();
            return;
        }
    }
    for (HWND window : windows) {
        auto known =
            std::find_if(FKnown.begin(), FKnown.end(), [window](const TKnown& k) { return k.Window == window; });
        if (known == FKnown.end()) {
            TSeen seen;
            seen.Title = WindowText(window);
            wchar_t className[256] = {};
            GetClassNameW(window, className, 256);
            seen.ClassName = className;
            EnumChildWindows(window, &CollectChildText, reinterpret_cast<LPARAM>(&seen.Texts));
            EnterCriticalSection(&FLock);
            FSeen.push_back(seen);
            LeaveCriticalSection(&FLock);
            FKnown.push_back({window, seen.ClassName == L"#32770", 0});
            known = FKnown.end() - 1;
        }
        if (known->Dialog && (known->AnsweredAt == 0 || now - known->AnsweredAt >= 500)) {
            if (known->AnsweredAt == 0 && !FTyped.empty()) {
                HWND edit = FindEditBox(window);
                if (edit) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(FTyped.c_str()));
            }
            PostMessageW(window, WM_COMMAND, FAnswer, 0);
            known->AnsweredAt = now;
        }
    }
}

void TWindowWatcher::ReportStallAndCancel()
{
    std::vector<HWND> windows;
    EnumWindows(&CollectOwnWindow, reinterpret_cast<LPARAM>(&windows));
    std::string report = "TWindowWatcher: the watched call has not ended after " + std::to_string(StallSeconds) +
                         " s; windows of this process:\n";
    if (windows.empty()) report += "  (none)\n";
    for (HWND window : windows) {
        wchar_t className[256] = {};
        GetClassNameW(window, className, 256);
        const bool visible = IsWindowVisible(window);
        report += "  " + WideToUtf8(className) + (visible ? " visible" : " hidden") + " \"" +
                  WideToUtf8(WindowText(window)) + "\"";
        if (visible) {
            std::vector<std::wstring> texts;
            EnumChildWindows(window, &CollectChildText, reinterpret_cast<LPARAM>(&texts));
            for (const std::wstring& text : texts) report += " | " + WideToUtf8(text);
        }
        report += "\n";
    }
    fputs(report.c_str(), stderr);
    fflush(stderr);
    for (const TKnown& known : FKnown)
        if (known.Dialog && IsWindow(known.Window)) PostMessageW(known.Window, WM_COMMAND, IDCANCEL, 0);
}
