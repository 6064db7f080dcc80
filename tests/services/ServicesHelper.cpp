// A small program that the service tests start under other names ("Agent.exe",
// "Battle.net.exe") and then find, kill, or delete.
//   ServicesHelper.exe [seconds]      waits that long (default 60) and exits
//   ServicesHelper.exe --cat FILE     copies the file's bytes to standard output
//   ServicesHelper.exe --resurrect CLASS [TEXT]
//                                     hands TEXT to the running instance whose
//                                     window has that class; exit code 0 when
//                                     a window was found
//   ServicesHelper.exe --restart FILE  starts itself again through Restart; the
//                                     new instance gets FILE through the
//                                     environment and writes its argument
//                                     count into it
#include <windows.h>

#include <cwchar>

#include <cstdlib>
#include <string>

#include "toolkit/Forms.h"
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

const wchar_t* const kRestartMarker = L"QUILL_RESTART_MARKER";

int WriteArgumentCount(const wchar_t* path, int argc)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    const std::string text = "arguments: " + std::to_string(argc - 1);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (const wchar_t* marker = _wgetenv(kRestartMarker)) return WriteArgumentCount(marker, argc);
    if (argc > 2 && std::wcscmp(argv[1], L"--cat") == 0) return CopyToOutput(argv[2]);
    if (argc > 2 && std::wcscmp(argv[1], L"--restart") == 0) {
        SetEnvironmentVariableW(kRestartMarker, argv[2]);
        Application->Initialize();
        Restart();
        Application->ProcessMessages(); // the loop sees the request to end
        return Application->Terminated() ? 0 : 1;
    }
    if (argc > 2 && std::wcscmp(argv[1], L"--resurrect") == 0)
        return ResurrectInstance(argv[2], RegisterCopyDataID(), argc > 3 ? argv[3] : L"") ? 0 : 1;

    // A bounded life: a helper that a failed test forgot still ends by itself.
    long seconds = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 60;
    if (seconds <= 0 || seconds > 600) seconds = 60;
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;
}
