// The log viewer under Wine (or Windows), side by side in one run:
// - painting: the time of one repaint of a full window of rows with 1 000 and
//   with 1 000 000 lines in the log;
// - appending: 1 000 000 lines added to a log shown in a viewer (window shown
//   and window hidden) against the same adds to a log that nobody observes.
// Plain timing with the steady clock; see docs/performance.md.
//   logviewer_benchmark.exe [lines]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Common.LogViewer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A message of about 50 characters, and the levels of a busy log.
std::wstring Message(int i) { return L"Cleanup step " + std::to_wstring(i) + L": moved a folder to the Recycle Bin"; }
TLogVerbLvl Level(int i) { return static_cast<TLogVerbLvl>(i % 7); }

// A shown form whose viewer shows Log (about 40 text rows).
struct Window {
    TForm* form;
    TLogViewer* viewer;
    explicit Window(TRamLog& log, bool shown)
    {
        form = NewForm<TForm>(Application);
        form->SetBounds(50, 50, 900, 950);
        form->SetDoubleBuffered(true); // as the log window
        viewer = new TLogViewer(form);
        viewer->SetParent(form);
        viewer->SetAlign(alClient);
        viewer->SetShowTime(true);
        viewer->SetVerbosity(lvDebug);
        if (shown) form->Show();
        else form->HandleNeeded();
        viewer->AssignExternalRamLog(&log);
        Pump();
    }
    ~Window()
    {
        viewer->RamLog()->UnregisterLogObserver();
        form->Free();
        Pump();
    }
};

// Seconds per repaint of the whole grid, painted at once, for a log of
// SmallLines and one of LargeLines lines. The two windows are painted in
// turns, so that a change in the machine's load touches both alike.
std::pair<double, double> RepaintTimes(int SmallLines, int LargeLines)
{
    TRamLog small(false, nullptr, false), large(false, nullptr, false);
    for (int i = 0; i < LargeLines; ++i) {
        if (i < SmallLines) small.Lines->AddNewLine(Message(i), Level(i), false);
        large.Lines->AddNewLine(Message(i), Level(i), false);
    }
    Window a(small, true), b(large, true);
    double seconds[2] = {0, 0};
    const int repaints = 300;
    for (int i = 0; i < repaints; ++i) {
        int n = 0;
        for (Window* w : {&a, &b}) {
            HWND grid = static_cast<HWND>(w->viewer->Grid()->Handle());
            auto start = Clock::now();
            // Each repaint shows another place of the log, as scrolling does.
            w->viewer->ScrollBar()->SetPosition((i * 7919) % (w->viewer->ScrollBar()->Max() + 1));
            RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            seconds[n++] += Seconds(start);
        }
    }
    return {seconds[0] / repaints, seconds[1] / repaints};
}

// Seconds for adding Lines lines one by one, each a notification as in the program.
double AppendTime(int lines, int observed) // 0: nobody observes, 1: hidden window, 2: shown window
{
    TRamLog log(false, nullptr, false);
    const TDateTime created = log.Clock();
    log.Clock = [created] { return created; }; // no periodic save while we measure
    Window* window = observed ? new Window(log, observed == 2) : nullptr;
    auto start = Clock::now();
    for (int i = 0; i < lines; ++i) {
        switch (Level(i)) {
        case lvWarnings: log.AddWarn(Message(i)); break;
        case lvErrors: log.AddError(Message(i)); break;
        default: log.AddInfo(Message(i)); break;
        }
        if (observed == 2 && i % 10000 == 0) Pump(); // the message loop runs (and paints) now and then
    }
    if (observed) Pump();
    const double seconds = Seconds(start);
    delete window;
    return seconds;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int lines = argc > 1 ? _wtoi(argv[1]) : 1000000;
    Application->Initialize();

    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const auto [paintSmall, paintLarge] = RepaintTimes(1000, lines);
    std::printf("repaint, 1000 lines:          %8.3f ms\n", paintSmall * 1e3);
    std::printf("repaint, %d lines:       %8.3f ms   ratio %.2f\n", lines, paintLarge * 1e3, paintLarge / paintSmall);

    const double plain = AppendTime(lines, 0);
    std::printf("append %d lines, unobserved:     %7.2f s\n", lines, plain);
    const double hidden = AppendTime(lines, 1);
    std::printf("append %d lines, hidden viewer:  %7.2f s   ratio %.2f\n", lines, hidden, hidden / plain);
    const double shown = AppendTime(lines, 2);
    std::printf("append %d lines, shown viewer:   %7.2f s   ratio %.2f\n", lines, shown, shown / plain);
    return 0;
}
