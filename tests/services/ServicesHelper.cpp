// A small program that the service tests start under other names ("Agent.exe",
// "Battle.net.exe") and then find, kill, or delete.
//   ServicesHelper.exe [seconds]      waits that long (default 60) and exits
//   ServicesHelper.exe --cat FILE     copies the file's bytes to standard output
//   ServicesHelper.exe --resurrect CLASS [TEXT]
//                                     hands TEXT to the running instance whose
//                                     window has that class; exit code 0 when
//                                     a window was found
#include <windows.h>

#include <cwchar>

#include "visual/QuillVcl.Visual.AppServices.h"

namespace {

int CopyToOutput(const wchar_t* path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &count, nullptr) && count > 0) {
        DWORD written = 0;
        WriteFile(out, buffer, count, &written, nullptr);
    }
    CloseHandle(file);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 2 && std::wcscmp(argv[1], L"--cat") == 0) return CopyToOutput(argv[2]);
    if (argc > 2 && std::wcscmp(argv[1], L"--resurrect") == 0)
        return ResurrectInstance(argv[2], RegisterCopyDataID(), argc > 3 ? argv[3] : L"") ? 0 : 1;

    // A bounded life: a helper that a failed test forgot still ends by itself.
    long seconds = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 60;
    if (seconds <= 0 || seconds > 600) seconds = 60;
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;
}
