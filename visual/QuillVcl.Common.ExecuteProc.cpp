#include "visual/QuillVcl.Common.ExecuteProc.h"

#include <windows.h>

#include <algorithm>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"

std::wstring ExecuteAndGetOut(const std::wstring& CmdLine, const std::wstring& WorkFolder)
{
    Assert(!CmdLine.empty(), L"ExecuteAndGetOut: CmdLine parameter cannot be empty");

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

    std::wstring commandLine = L"cmd.exe /C " + CmdLine;
    PROCESS_INFORMATION child = {};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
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
