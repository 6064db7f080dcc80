#include "tests/support/SystemToolStandIns.h"

#include <windows.h>

#include <stdexcept>

#include "tests/support/TestFiles.h"

namespace {

// Relative to the system folder; the program starts winmgmt.exe from "wbem\"
// where the system has it there (Windows) and from the system folder itself
// otherwise (Wine).
const wchar_t* const kTools[] = {L"sc.exe",      L"net.exe",     L"taskkill.exe",
                                 L"regsvr32.exe", L"winmgmt.exe", L"wbem\\mofcomp.exe"};

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace

std::wstring SystemFolderOfThisProcess()
{
    // Where it really lies, as a started program finds its own path: a 32-bit
    // process's system folder is SysWOW64.
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    wchar_t system[MAX_PATH] = {};
    if (wow64) GetSystemWow64DirectoryW(system, MAX_PATH);
    else GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\";
}

std::wstring SystemToolStandInProgram() { return TestProgramFolder() + L"..\\support\\system_tool_standin.exe"; }

void InstallSystemToolStandIns()
{
    const std::wstring system = SystemFolderOfThisProcess();
    const std::wstring originals = system + L"standin-originals\\";
    CreateDirectoryW(originals.c_str(), nullptr);
    CreateDirectoryW((originals + L"wbem").c_str(), nullptr);
    for (const wchar_t* tool : kTools) {
        const std::wstring target = system + tool;
        const std::wstring original = originals + tool;
        if (Exists(target) && !Exists(original) && !MoveFileW(target.c_str(), original.c_str()))
            throw std::runtime_error("cannot keep the system's own tool aside");
        if (!CopyFileTo(SystemToolStandInProgram(), target))
            throw std::runtime_error("cannot put the stand-in in place of a system tool");
        // Wine runs its own code for a tool of its system folder unless told
        // to prefer the file there; the kept original, a placeholder of
        // Wine's, still falls back to that code.
        const std::wstring name = target.substr(target.find_last_of(L'\\') + 1);
        const wchar_t preference[] = L"native,builtin";
        if (RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", name.c_str(), REG_SZ, preference,
                            sizeof(preference)) != ERROR_SUCCESS)
            throw std::runtime_error("cannot make Wine prefer the stand-in");
    }
}
