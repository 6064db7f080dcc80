// SeedDemo: seeds the prefix it runs in with a broken launcher installation and
// starts the stand-in launcher processes (copies of itself, run with --stay).
//   SeedDemo.exe          seed and start the processes
//   SeedDemo.exe --stay   be a launcher process: wait until terminated
#include "DemoSeed.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wstring(argv[1]) == L"--stay") {
        Sleep(INFINITE);
        return 0;
    }
    try {
        SeedBrokenInstallation();
        wchar_t self[MAX_PATH];
        DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        if (n == 0 || n == MAX_PATH)
            throw std::runtime_error("seeding: cannot find my own path");
        StartLauncherProcesses(self, L"--stay");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("seeded: registry trees, eight folders, Agent.exe and Battle.net.exe running\n");
    return 0;
}
