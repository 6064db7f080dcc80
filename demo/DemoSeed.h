#pragma once
// Seeds the current Wine prefix (or Windows machine) with what a broken
// launcher installation leaves behind: the two Blizzard registry trees with
// nested subkeys, the eight folders that the cleanup sends to the Recycle Bin,
// each with a few files, and launcher processes that keep running.
#include <string>
#include <vector>

struct RSeededFolder {
    std::wstring Path;   // full path, built from the environment like the cleanup does
    std::wstring Marker; // a file inside it, a few levels down
};

// The eight folders in the cleanup's order, with the environment read now.
std::vector<RSeededFolder> SeededFolders();

// The game folder that stays (it is not part of the cleanup) and that the
// machine tree's StarCraft II entry points to.
std::wstring SeededGameFolder();

// Writes the registry trees and the folders. Throws std::runtime_error with the
// failing item named when something cannot be created.
void SeedBrokenInstallation();

// Starts copies of StandInExe as "Agent.exe" (inside the agent folder) and
// "Battle.net.exe" (inside the launcher folder), each with StandInArgs.
// Returns their process ids. Throws std::runtime_error when one cannot start.
std::vector<unsigned long> StartLauncherProcesses(const std::wstring& StandInExe,
                                                  const std::wstring& StandInArgs);
