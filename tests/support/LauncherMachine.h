#pragma once
// The launcher's traces on the test prefix, for tests that seed a broken
// installation (demo/DemoSeed.h) and look at what the program does with it:
// the installer copy, a clean machine, and registry links.
#include <windows.h>

#include <string>
#include <vector>

// Where the program keeps its installer copy: under Wine every process is an
// administrator, so in its working folder (%ProgramData%\Unsnarler\).
std::wstring TestInstallerCopy();

// Ends the five launcher processes.
void KillLauncherProcesses();

// The machine as a clean reinstall leaves it: no launcher processes, trees,
// folders, game folder or installer copy.
void MakeMachineClean();

// A copy of File as the installer copy, last written AgeHours ago. Throws
// std::runtime_error when it cannot be made.
void PlaceInstallerCopy(const std::wstring& file, int ageHours);

// A registry link (the registry's symbolic link) Link below Root that points to
// Target below the same root, for as long as the object lives; then the link
// itself, opened as a link, is deleted.
class TRegistryLink {
public:
    TRegistryLink(HKEY root, const std::wstring& link, const std::wstring& target);
    ~TRegistryLink();
    TRegistryLink(const TRegistryLink&) = delete;
    TRegistryLink& operator=(const TRegistryLink&) = delete;

    // A link's target below Root as the registry names it.
    static std::wstring Target(HKEY root, const std::wstring& target);
    // Whether the link itself is still there.
    bool Exists() const;

private:
    void Release();
    HKEY FRoot;
    std::wstring FLink;
};

// Links that another program of the user can plant in the user's places, made
// from the Linux side, for as long as the object lives: %LOCALAPPDATA%\Blizzard
// Entertainment and %APPDATA%\Battle.net, each a link to a folder of Victims
// with a file in it, and the documents folder itself a link to Victims\Documents,
// which holds "StarCraft II" with a replay (as if the link led to the user's
// Program Files). The prefix's own documents folder is kept aside meanwhile.
class TFolderLinkTrap {
public:
    explicit TFolderLinkTrap(std::wstring victims);
    ~TFolderLinkTrap();
    TFolderLinkTrap(const TFolderLinkTrap&) = delete;
    TFolderLinkTrap& operator=(const TFolderLinkTrap&) = delete;

    // The links, as the folder steps name what lies at or below them.
    static std::wstring LocalAppDataLink();
    static std::wstring AppDataLink();
    static std::wstring DocumentsLink();

private:
    std::wstring FVictims;
};
