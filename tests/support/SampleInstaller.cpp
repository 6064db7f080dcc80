// A stand-in installer: a small program of ours that the signature tests sign in
// several ways. Run, it ends at once; when QUILL_SAMPLE_REPORT names a file, it
// first writes there (UTF-16) its own path and its working folder, a line each.
// The report is written beside its name and then renamed, so a reader waiting for
// it never sees half of it.
#include <windows.h>

int wmain()
{
    wchar_t report[MAX_PATH], self[MAX_PATH], folder[MAX_PATH];
    if (!GetEnvironmentVariableW(L"QUILL_SAMPLE_REPORT", report, MAX_PATH)) return 0;
    const DWORD selfLength = GetModuleFileNameW(nullptr, self, MAX_PATH);
    const DWORD folderLength = GetCurrentDirectoryW(MAX_PATH, folder);
    wchar_t part[MAX_PATH + 8];
    lstrcpyW(part, report);
    lstrcatW(part, L".part");
    HANDLE file = CreateFileW(part, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, self, selfLength * sizeof(wchar_t), &written, nullptr);
    WriteFile(file, L"\n", sizeof(wchar_t), &written, nullptr);
    WriteFile(file, folder, folderLength * sizeof(wchar_t), &written, nullptr);
    CloseHandle(file);
    return MoveFileExW(part, report, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
