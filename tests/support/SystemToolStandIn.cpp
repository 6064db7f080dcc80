// Stands in for a console tool of the system folder (sc.exe, net.exe,
// winmgmt.exe, ...): tests copy it over the tool in the test prefix's system
// folder (SystemToolStandIns.h), where the program starts its tools.
//
// Named NAME.exe, it runs the first NAME.bat or NAME.cmd found in the folders
// of WMI_FIXTURE_PATH (a list like PATH) with its own arguments, through the
// system's cmd.exe, and ends with that script's exit code. With no such
// script it runs the tool it replaced (kept in the system folder's
// "standin-originals\"), so the prefix stays usable for every other test.
// When STANDIN_MARKER names a file, it first appends its own full path to it,
// so that a test can tell which copies of it ran.
#include <windows.h>

#include <cwctype>
#include <string>

namespace {

std::wstring Environment(const wchar_t* name)
{
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), n));
    return value;
}

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Our command line without our own name: the arguments exactly as given.
std::wstring OwnArguments()
{
    const wchar_t* c = GetCommandLineW();
    if (*c == L'"') {
        ++c;
        while (*c && *c != L'"') ++c;
        if (*c) ++c;
    } else {
        while (*c && !std::iswspace(*c)) ++c;
    }
    return c;
}

int Run(const std::wstring& application, std::wstring commandLine)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    // Standard handles are inherited: the script's output is the tool's.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child))
        return 9009;
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return static_cast<int>(code);
}

} // namespace

int wmain()
{
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    const std::wstring self = own;
    const size_t slash = self.find_last_of(L'\\');
    const std::wstring fileName = self.substr(slash + 1);
    const std::wstring name = fileName.substr(0, fileName.find_last_of(L'.'));

    const std::wstring marker = Environment(L"STANDIN_MARKER");
    if (!marker.empty()) {
        HANDLE file = CreateFileW(marker.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const std::wstring line = self + L"\r\n";
            DWORD written = 0;
            WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
            CloseHandle(file);
        }
    }

    // The system folder where it really lies: a 32-bit program's is SysWOW64,
    // which is also where it finds itself.
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    wchar_t system[MAX_PATH] = {};
    if (wow64) GetSystemWow64DirectoryW(system, MAX_PATH);
    else GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    const std::wstring arguments = OwnArguments();
    const std::wstring folders = Environment(L"WMI_FIXTURE_PATH");
    for (size_t start = 0; start < folders.size();) {
        size_t end = folders.find(L';', start);
        if (end == std::wstring::npos) end = folders.size();
        std::wstring dir = folders.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        if (dir.back() != L'\\') dir += L'\\';
        for (const wchar_t* extension : {L".bat", L".cmd"}) {
            const std::wstring script = dir + name + extension;
            // /S: cmd takes what lies between the outer quotes as it stands.
            if (FileExists(script)) return Run(cmd, L"cmd.exe /S /C \"\"" + script + L"\"" + arguments + L"\"");
        }
    }
    // The replaced tool sits in a folder of its own under the same relative
    // path and its own name, which Wine needs to find its built-in code.
    const std::wstring systemFolder = std::wstring(system) + L"\\";
    if (_wcsnicmp(self.c_str(), systemFolder.c_str(), systemFolder.size()) == 0) {
        const std::wstring original = systemFolder + L"standin-originals\\" + self.substr(systemFolder.size());
        if (FileExists(original)) return Run(original, L"\"" + fileName + L"\"" + arguments);
    }
    return 9009;
}
