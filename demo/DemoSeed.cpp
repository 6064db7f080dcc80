#include "DemoSeed.h"

#include <windows.h>

#include <stdexcept>
#include <string>

#include "core/platform/Platform.h"

namespace {

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += (c < 128) ? static_cast<char>(c) : '?';
    return out;
}

[[noreturn]] void Fail(const std::wstring& what, DWORD code)
{
    throw std::runtime_error("seeding: cannot create " + Narrow(what) + " (error " +
                             std::to_string(code) + ")");
}

struct RSeedValue {
    const wchar_t* Key;   // below the tree's root key
    const wchar_t* Name;
    const wchar_t* Data;
};

void WriteTree(HKEY root, const std::wstring& base, std::initializer_list<RSeedValue> values)
{
    for (const RSeedValue& v : values) {
        std::wstring path = base + (*v.Key ? L"\\" : L"") + v.Key;
        HKEY key = nullptr;
        LONG rc = RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        if (rc != ERROR_SUCCESS)
            Fail(path, static_cast<DWORD>(rc));
        rc = RegSetValueExW(key, v.Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.Data),
                            static_cast<DWORD>((wcslen(v.Data) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS)
            Fail(path + L"\\" + v.Name, static_cast<DWORD>(rc));
    }
}

void MakeFolders(const std::wstring& path)
{
    size_t start = (path.size() > 2 && path[1] == L':') ? 3 : 1;
    for (size_t pos = path.find(L'\\', start);; pos = path.find(L'\\', pos + 1)) {
        std::wstring part = path.substr(0, pos);
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            Fail(part, GetLastError());
        if (pos == std::wstring::npos)
            break;
    }
}

void WriteTextFile(const std::wstring& path, const std::string& content)
{
    MakeFolders(path.substr(0, path.rfind(L'\\')));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail(path, GetLastError());
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != content.size())
        Fail(path, GetLastError());
}

const wchar_t* const kAgentFolder = L"C:\\ProgramData\\Battle.net\\Agent";
const wchar_t* const kLauncherFolder = L"C:\\Program Files (x86)\\Battle.net";

} // namespace

std::vector<RSeededFolder> SeededFolders()
{
    return {
        {L"C:\\ProgramData\\Battle.net", L"\\Agent\\product.db"},
        {L"C:\\ProgramData\\Battle.net_components", L"\\Agent\\Agent.7865\\agent.dat"},
        {L"C:\\ProgramData\\Blizzard Entertainment", L"\\Battle.net\\Cache\\ca\\fe\\cafe0001.idx"},
        {L"C:\\Users\\All Users\\Battle.net", L"\\Setup\\bna_2\\setup.log"},
        {platform::EnvironmentVariable(L"LOCALAPPDATA") + L"\\Blizzard Entertainment", L"\\Battle.net\\Cache\\index.db"},
        {platform::EnvironmentVariable(L"APPDATA") + L"\\Battle.net", L"\\Battle.net.config"},
        {platform::EnvironmentVariable(L"USERPROFILE") + L"\\Documents\\StarCraft II", L"\\Accounts\\1\\Replays\\demo.SC2Replay"},
        {kLauncherFolder, L"\\Battle.net.1.0.63\\Battle.net.exe.manifest"},
    };
}

std::wstring SeededGameFolder()
{
    return L"C:\\Program Files (x86)\\StarCraft II";
}

void SeedBrokenInstallation()
{
    const std::wstring user = L"Software\\Blizzard Entertainment";
    WriteTree(HKEY_CURRENT_USER, user, {
        {L"Battle.net\\Launch Options\\S2", L"REGION", L"EU"},
        {L"Battle.net\\Launch Options\\S2", L"ADDITIONAL_LAUNCH_ARGUMENTS", L""},
        {L"Battle.net\\UnifiedAuth", L"Token", L"stale-demo-token"},
        {L"Battle.net\\EncryptionKey\\v1\\backup", L"Data", L"0000"},
        {L"Blizzard Error", L"LastCrash", L"demo"},
    });
    const std::wstring machine = L"SOFTWARE\\WOW6432Node\\Blizzard Entertainment";
    const std::wstring game = SeededGameFolder();
    WriteTree(HKEY_LOCAL_MACHINE, machine, {
        {L"Battle.net\\Capabilities", L"ApplicationName", L"Battle.net"},
        {L"Battle.net\\Capabilities\\FileAssociations", L".bna", L"Battle.net.Association"},
        {L"StarCraft II\\Capabilities", L"ApplicationIcon",
         (L"\"" + game + L"\\Support\\SC2Switcher.exe\",0").c_str()},
    });

    for (const RSeededFolder& folder : SeededFolders()) {
        WriteTextFile(folder.Path + folder.Marker, "left behind by a broken launcher installation\r\n");
        WriteTextFile(folder.Path + L"\\readme-demo.txt", "seeded for the Unsnarler demo\r\n");
    }
    WriteTextFile(game + L"\\Support\\SC2Switcher.exe", "");
    WriteTextFile(game + L"\\.build.info", "demo game folder, kept by the cleanup\r\n");
}

std::vector<unsigned long> StartLauncherProcesses(const std::wstring& StandInExe,
                                                  const std::wstring& StandInArgs)
{
    std::vector<unsigned long> ids;
    const std::wstring copies[] = {std::wstring(kAgentFolder) + L"\\Agent.exe",
                                   std::wstring(kLauncherFolder) + L"\\Battle.net.exe"};
    for (const std::wstring& exe : copies) {
        MakeFolders(exe.substr(0, exe.rfind(L'\\')));
        if (!CopyFileW(StandInExe.c_str(), exe.c_str(), FALSE))
            Fail(exe, GetLastError());
        std::wstring cmd = L"\"" + exe + L"\" " + StandInArgs;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                            DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si, &pi))
            Fail(L"process " + exe, GetLastError());
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        ids.push_back(pi.dwProcessId);
    }
    return ids;
}
