// Start-up to the window shown: Unsnarler.exe with a saved state against a bare
// Win32 window of the same size, measured alternately in one run.
//
//   startup_benchmark.exe UNSNARLER.EXE BARE_WINDOW.EXE WORK_FOLDER [RUNS]
//
// The program is copied into WORK_FOLDER as a portable copy; a first start
// there writes its settings file, so that every timed start restores a saved
// state. Each start is timed from process creation until a visible top-level
// window of that process exists; the window is then closed.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Found {
    DWORD Pid;
    HWND Window;
};

BOOL CALLBACK MatchVisible(HWND w, LPARAM p)
{
    auto* found = reinterpret_cast<Found*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == found->Pid && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) {
        found->Window = w;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds from the start of the process to its first visible window; -1 on failure.
double TimeToWindow(const std::wstring& commandLine, const std::wstring& folder)
{
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    std::wstring line = commandLine;
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) return -1;
    Found found{pi.dwProcessId, nullptr};
    double ms = -1;
    for (;;) {
        EnumWindows(MatchVisible, reinterpret_cast<LPARAM>(&found));
        QueryPerformanceCounter(&now);
        double elapsed = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        if (found.Window) {
            ms = elapsed;
            break;
        }
        if (elapsed > 30000 || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(1);
    }
    if (found.Window) {
        Sleep(300); // let the program finish starting before it is asked to close
        PostMessageW(found.Window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ms;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        std::fwprintf(stderr, L"usage: startup_benchmark UNSNARLER.EXE BARE_WINDOW.EXE WORK_FOLDER [RUNS]\n");
        return 2;
    }
    std::wstring folder = argv[3];
    if (folder.back() != L'\\') folder += L'\\';
    int runs = argc > 4 ? _wtoi(argv[4]) : 6;
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring exe = folder + L"Unsnarler.exe";
    if (!CopyFileW(argv[1], exe.c_str(), FALSE)) return 1;
    CloseHandle(CreateFileW((folder + L"portable.marker").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

    // The first start writes the settings file; the timed starts restore it.
    TimeToWindow(Quoted(exe), folder);
    std::wstring ini = folder + L"Unsnarler.ini";
    int width = GetPrivateProfileIntW(L"MainForm", L"Width", 800, ini.c_str());
    int height = GetPrivateProfileIntW(L"MainForm", L"Height", 600, ini.c_str());
    std::wstring bare = Quoted(argv[2]) + L" " + std::to_wstring(width) + L" " + std::to_wstring(height);

    std::vector<double> program, plain;
    for (int i = 0; i < runs; ++i) {
        program.push_back(TimeToWindow(Quoted(exe), folder));
        plain.push_back(TimeToWindow(bare, folder));
        std::wprintf(L"run %d: Unsnarler %.0f ms, bare window %.0f ms\n", i + 1, program.back(), plain.back());
    }
    double p = Median(program), b = Median(plain);
    std::wprintf(L"median of %d: Unsnarler %.0f ms, bare window (%dx%d) %.0f ms, ratio %.2f\n", runs, p, width, height, b, p / b);
    return 0;
}
