#include "visual/QuillVcl.Common.ExecuteProc.h"

#include <windows.h>

#include <algorithm>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"

namespace {

// Starts Application (a full path) with CommandLine in WorkFolder, its window
// hidden and both output streams into one pipe, and returns what it wrote once
// it has ended; empty when it cannot be started.
std::wstring RunAndCapture(const std::wstring& Application, std::wstring CommandLine, const std::wstring& WorkFolder)
{
    SECURITY_ATTRIBUTES inheritable = {};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return {};
    // Only the write end goes to the child.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;

    PROCESS_INFORMATION child = {};
    const BOOL started = CreateProcessW(Application.c_str(), CommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        WorkFolder.empty() ? nullptr : WorkFolder.c_str(), &startup, &child);
    // Our copy of the write end must go now: the pipe reports its end only
    // when no writer is left.
    CloseHandle(writeEnd);

    std::string bytes;
    if (started) {
        // Read while the command runs, so that it never blocks on a full pipe.
        char buffer[256];
        DWORD count = 0;
        while (ReadFile(readEnd, buffer, 255, &count, nullptr) && count > 0) bytes.append(buffer, count);
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    CloseHandle(readEnd);

    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    return AnsiToWide(bytes);
}

} // namespace

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) throw EInOutError(L"The system names no system folder");
    std::wstring result(folder, n);
    if (result.back() != L'\\') result += L'\\';
    return result;
}

std::wstring ExecuteAndGetOut(const std::wstring& CmdLine, const std::wstring& WorkFolder)
{
    Assert(!CmdLine.empty(), L"ExecuteAndGetOut: CmdLine parameter cannot be empty");
    return RunAndCapture(SystemFolder() + L"cmd.exe", L"cmd.exe /C " + CmdLine, WorkFolder);
}

std::wstring ExecuteSystemProgram(const std::wstring& Program, const std::wstring& Arguments)
{
    Assert(!Program.empty() && Program.find_first_of(L"/:") == std::wstring::npos && Program.front() != L'\\' &&
               Program.find(L"..") == std::wstring::npos,
           L"ExecuteSystemProgram: Program must be a path inside the system folder");
    const std::wstring folder = SystemFolder();
    // The application name is given, so the first word of the command line is
    // only what the program reads as its own name.
    const std::wstring name = Program.substr(Program.find_last_of(L'\\') + 1);
    return RunAndCapture(folder + Program, L"\"" + name + L"\" " + Arguments, folder);
}
