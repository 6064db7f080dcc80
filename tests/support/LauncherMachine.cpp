#include "tests/support/LauncherMachine.h"

#include <sddl.h>

#include <cstring>
#include <stdexcept>

#include "core/platform/Platform.h"
#include "demo/DemoSeed.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "visual/QuillVcl.Common.Process.h"

// Deletes a key by handle: the one way to delete a registry link itself.
extern "C" LONG NTAPI NtDeleteKey(HANDLE key);

namespace {

// The native name of a registry root, as a link's target names it.
std::wstring NativeRootName(HKEY root)
{
    if (root == HKEY_LOCAL_MACHINE) return L"\\Registry\\Machine";
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    alignas(TOKEN_USER) unsigned char buffer[256];
    DWORD size = 0;
    wchar_t* sid = nullptr;
    const bool known = token && GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size) &&
                       ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid);
    if (token) CloseHandle(token);
    if (!known) throw std::runtime_error("cannot tell the current user's registry root");
    const std::wstring name = L"\\Registry\\User\\" + std::wstring(sid);
    LocalFree(sid);
    return name;
}

} // namespace

std::wstring TestInstallerCopy()
{
    return platform::KnownFolderPath(platform::KnownFolder::CommonAppData) + L"Unsnarler\\Battle.net-Setup.exe";
}

void KillLauncherProcesses()
{
    for (const wchar_t* name : {L"Battle.net.exe", L"Agent.exe", L"BlizzardError.exe", L"Battle.net-Setup.exe",
                                L"Blizzard Update Agent.exe"})
        KillProcess(name);
}

void MakeMachineClean()
{
    KillLauncherProcesses();
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Blizzard Entertainment");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Blizzard Entertainment");
    for (const RSeededFolder& folder : SeededFolders()) RemoveTree(folder.Path + L"\\");
    RemoveTree(SeededGameFolder() + L"\\");
    DeleteFileW(TestInstallerCopy().c_str());
}

void PlaceInstallerCopy(const std::wstring& file, int ageHours)
{
    const std::wstring copyPath = TestInstallerCopy();
    CreateDirectoryW(copyPath.substr(0, copyPath.rfind(L'\\')).c_str(), nullptr); // the program may not have made it yet
    if (!CopyFileTo(file, copyPath)) throw std::runtime_error("cannot copy the installer");
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(ageHours) * 3600ULL * 10'000'000ULL;
    const FILETIME written{t.LowPart, t.HighPart};
    HANDLE copy = CreateFileW(TestInstallerCopy().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool dated = copy != INVALID_HANDLE_VALUE && SetFileTime(copy, nullptr, nullptr, &written);
    if (copy != INVALID_HANDLE_VALUE) CloseHandle(copy);
    if (!dated) throw std::runtime_error("cannot date the installer copy");
}

TRegistryLink::TRegistryLink(HKEY root, const std::wstring& link, const std::wstring& target)
    : FRoot(root), FLink(link)
{
    const std::wstring to = Target(root, target);
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, link.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create a registry link");
    // The target without a terminating zero, as the system stores link targets.
    const LSTATUS set = RegSetValueExW(key, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(to.data()),
                                       static_cast<DWORD>(to.size() * sizeof(wchar_t)));
    RegCloseKey(key);
    if (set != ERROR_SUCCESS) {
        Release();
        throw std::runtime_error("cannot point the registry link at its target");
    }
}

TRegistryLink::~TRegistryLink() { Release(); }

std::wstring TRegistryLink::Target(HKEY root, const std::wstring& target) { return NativeRootName(root) + L"\\" + target; }

bool TRegistryLink::Exists() const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(FRoot, FLink.c_str(), REG_OPTION_OPEN_LINK, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void TRegistryLink::Release()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(FRoot, FLink.c_str(), REG_OPTION_OPEN_LINK, DELETE, &key) == ERROR_SUCCESS) {
        NtDeleteKey(key);
        RegCloseKey(key);
    }
}

namespace {

std::wstring DocumentsAside() { return TFolderLinkTrap::DocumentsLink() + L" (kept aside)"; }

void WriteVictimFile(const std::wstring& path, const char* text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write a victim's file");
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
    CloseHandle(file);
}

} // namespace

std::wstring TFolderLinkTrap::LocalAppDataLink()
{
    return platform::EnvironmentVariable(L"LOCALAPPDATA") + L"\\Blizzard Entertainment";
}
std::wstring TFolderLinkTrap::AppDataLink() { return platform::EnvironmentVariable(L"APPDATA") + L"\\Battle.net"; }
std::wstring TFolderLinkTrap::DocumentsLink() { return platform::EnvironmentVariable(L"USERPROFILE") + L"\\Documents"; }

TFolderLinkTrap::TFolderLinkTrap(std::wstring victims) : FVictims(std::move(victims))
{
    for (const wchar_t* folder : {L"Local", L"Roaming", L"Documents", L"Documents\\StarCraft II"})
        CreateDirectoryW((FVictims + folder).c_str(), nullptr);
    WriteVictimFile(FVictims + L"Local\\cache.bin", "local");
    WriteVictimFile(FVictims + L"Roaming\\settings.ini", "roaming");
    WriteVictimFile(FVictims + L"Documents\\StarCraft II\\replay.SC2Replay", "replay");
    if (!MoveFileW(DocumentsLink().c_str(), DocumentsAside().c_str()))
        throw std::runtime_error("cannot keep the documents folder aside");
    testsupport::PlantLink(LocalAppDataLink(), FVictims + L"Local");
    testsupport::PlantLink(AppDataLink(), FVictims + L"Roaming");
    testsupport::PlantLink(DocumentsLink(), FVictims + L"Documents");
}

TFolderLinkTrap::~TFolderLinkTrap()
{
    for (const std::wstring& link : {LocalAppDataLink(), AppDataLink(), DocumentsLink()}) testsupport::RemoveLink(link);
    MoveFileW(DocumentsAside().c_str(), DocumentsLink().c_str());
}
