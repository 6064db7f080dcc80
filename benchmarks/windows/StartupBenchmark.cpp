// Start-up to the window shown: Unsnarler.exe with a saved state against a bare
// Win32 window of the same size, and against that window with plain Win32
// child windows of the kinds and number the program's window has (what any
// program with such a window pays), measured alternately in one run.
//
//   startup_benchmark.exe UNSNARLER.EXE BARE_WINDOW.EXE WORK_FOLDER [RUNS [OTHER.EXE]]
//
// The program is copied into WORK_FOLDER as a portable copy; a first start
// there writes its settings file, so that every timed start restores a saved
// state. OTHER.EXE, another build of the program (the one before a change),
// joins the same rotation from WORK_FOLDER\other with a copy of that state.
// bare_window_themed.exe, when it lies beside BARE_WINDOW.EXE, joins too: the
// window with controls and the program's manifest (themed controls and the
// program's DPI awareness, which a window that looks like the program's needs),
// and, when the saved settings make the program's forms translucent
// ("Opacity" below 255), once more as a layered window of that opacity: the
// plain copy with all of the program's look.
// Besides the medians of each, the ratio of Unsnarler to the plain copy is
// taken rotation by rotation (the two started one after the other, under the
// same load) and its median and quartiles are given.
// Each start is timed from process creation until a visible top-level window
// of that process exists; the window is then closed.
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

struct TTimes {
    double Shown = -1;  // from the start of the process to its first visible window
    double Closed = -1; // from the close message to the end of the process
};

double MillisecondsSince(const LARGE_INTEGER& start)
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// -1 for what did not happen.
TTimes TimeToWindow(const std::wstring& commandLine, const std::wstring& folder)
{
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    std::wstring line = commandLine;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    TTimes times;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) return times;
    Found found{pi.dwProcessId, nullptr};
    for (;;) {
        EnumWindows(MatchVisible, reinterpret_cast<LPARAM>(&found));
        double elapsed = MillisecondsSince(start);
        if (found.Window) {
            times.Shown = elapsed;
            break;
        }
        if (elapsed > 30000 || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(1);
    }
    if (found.Window) {
        Sleep(300); // let the program finish starting before it is asked to close
        QueryPerformanceCounter(&start);
        PostMessageW(found.Window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    else if (found.Window)
        times.Closed = MillisecondsSince(start);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return times;
}

// The value below which a share Q (0..1) of V lies, between neighbouring values.
double Quantile(std::vector<double> v, double q)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const size_t below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (at - static_cast<double>(below)) * (v[above] - v[below]);
}

double Median(std::vector<double> v) { return Quantile(std::move(v), 0.5); }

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
    const auto portableCopy = [](const std::wstring& from, const std::wstring& to) {
        CreateDirectoryW(to.c_str(), nullptr);
        CloseHandle(CreateFileW((to + L"portable.marker").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        return CopyFileW(from.c_str(), (to + L"Unsnarler.exe").c_str(), FALSE) != FALSE;
    };
    std::wstring exe = folder + L"Unsnarler.exe";
    if (!portableCopy(argv[1], folder)) return 1;

    // The first start writes the settings file; the timed starts restore it.
    TimeToWindow(Quoted(exe), folder);
    std::wstring ini = folder + L"Unsnarler.ini";
    const std::wstring otherFolder = folder + L"other\\";
    const bool other = argc > 5;
    if (other && (!portableCopy(argv[5], otherFolder) || !CopyFileW(ini.c_str(), (otherFolder + L"Unsnarler.ini").c_str(), FALSE)))
        return 1;
    int width = GetPrivateProfileIntW(L"MainForm", L"Width", 800, ini.c_str());
    int height = GetPrivateProfileIntW(L"MainForm", L"Height", 600, ini.c_str());
    const std::wstring size = L" " + std::to_wstring(width) + L" " + std::to_wstring(height);
    std::wstring bare = Quoted(argv[2]) + size;
    std::wstring themedExe = argv[2];
    themedExe = themedExe.substr(0, themedExe.find_last_of(L"\\/") + 1) + L"bare_window_themed.exe";
    const bool themed = GetFileAttributesW(themedExe.c_str()) != INVALID_FILE_ATTRIBUTES;
    const int opacity = GetPrivateProfileIntW(L"AppData Settings", L"Opacity", 255, ini.c_str());
    const bool translucent = themed && opacity >= 0 && opacity < 255;

    std::vector<double> program, plain, withControls, programClosed, plainClosed, others, themedCopy, lookAlike;
    std::vector<double> pairedRatios; // Unsnarler / plain copy, per rotation
    for (int i = 0; i < runs; ++i) {
        const TTimes ours = TimeToWindow(Quoted(exe), folder), theirs = TimeToWindow(bare, folder),
                     replica = TimeToWindow(bare + L" controls", folder);
        const TTimes before = other ? TimeToWindow(Quoted(otherFolder + L"Unsnarler.exe"), otherFolder) : TTimes{};
        const TTimes styled = themed ? TimeToWindow(Quoted(themedExe) + size + L" controls", folder) : TTimes{};
        const TTimes alike = translucent
                                 ? TimeToWindow(Quoted(themedExe) + size + L" controls " + std::to_wstring(opacity), folder)
                                 : TTimes{};
        program.push_back(ours.Shown);
        plain.push_back(theirs.Shown);
        withControls.push_back(replica.Shown);
        programClosed.push_back(ours.Closed);
        plainClosed.push_back(theirs.Closed);
        if (other) others.push_back(before.Shown);
        if (themed) themedCopy.push_back(styled.Shown);
        if (translucent) lookAlike.push_back(alike.Shown);
        if (ours.Shown > 0 && replica.Shown > 0) pairedRatios.push_back(ours.Shown / replica.Shown);
        std::wprintf(L"run %d: Unsnarler %.0f ms, bare window %.0f ms, with controls %.0f ms (closed in %.0f and %.0f ms)",
                     i + 1, ours.Shown, theirs.Shown, replica.Shown, ours.Closed, theirs.Closed);
        if (other) std::wprintf(L", other build %.0f ms", before.Shown);
        if (themed) std::wprintf(L", themed copy %.0f ms", styled.Shown);
        if (translucent) std::wprintf(L", themed and translucent %.0f ms", alike.Shown);
        std::wprintf(L"\n");
    }
    const double p = Median(program), b = Median(plain), c = Median(withControls);
    std::wprintf(L"median of %d: Unsnarler %.0f ms, bare window (%dx%d) %.0f ms, ratio %.2f\n", runs, p, width, height, b, p / b);
    std::wprintf(L"bare window with the same controls %.0f ms: ratio to the bare window %.2f, Unsnarler to it %.2f\n", c,
                 c / b, p / c);
    if (themed) {
        const double t = Median(themedCopy);
        std::wprintf(L"the same with the program's manifest %.0f ms: to the plain copy %.2f, Unsnarler to it %.2f\n", t,
                     t / c, p / t);
    }
    if (translucent) {
        const double t = Median(lookAlike);
        std::wprintf(L"the same, also with the program's opacity (%d) %.0f ms: to the plain copy %.2f, Unsnarler to it %.2f\n",
                     opacity, t, t / c, p / t);
    }
    const auto within = std::count_if(pairedRatios.begin(), pairedRatios.end(), [](double r) { return r <= 1.2; });
    std::wprintf(L"Unsnarler to the plain copy, rotation by rotation: median %.2f, quartiles %.2f and %.2f, "
                 L"%d of %d rotations at most 1.2\n",
                 Median(pairedRatios), Quantile(pairedRatios, 0.25), Quantile(pairedRatios, 0.75),
                 static_cast<int>(within), static_cast<int>(pairedRatios.size()));
    std::wprintf(L"closing, medians: Unsnarler %.0f ms, bare window %.0f ms\n", Median(programClosed), Median(plainClosed));
    if (other) {
        const double o = Median(others);
        std::wprintf(L"other build %.0f ms: to the bare window with the same controls %.2f, Unsnarler to it %.2f\n", o,
                     o / c, p / o);
    }
    return 0;
}
