// A small program that the service tests start under other names ("Agent.exe",
// "Battle.net.exe") and then find, kill, or delete.
//   ServicesHelper.exe [seconds]   waits that long (default 60) and exits
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    // A bounded life: a helper that a failed test forgot still ends by itself.
    long seconds = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 60;
    if (seconds <= 0 || seconds > 600) seconds = 60;
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;
}
