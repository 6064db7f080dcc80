// The log viewer and its verbosity filter, in-process under Wine with the real
// controls: what each row shows, scrolling, filtering, copying and the RTF export.
#include <windows.h>

#include <gtest/gtest.h>


#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.h"
#include "core/platform/Platform.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TempFolder.h"
#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Common.LogFilter.h"
#include "visual/QuillVcl.Common.LogViewer.h"

namespace {

constexpr int kTextRows = 5;

// Lets the message loop run what waits (the viewer brings its rows up to date there).
void Settle()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
} // the viewer below is 6 rows of 22 pixels high: a header and 5 text rows

// A form with a viewer of kTextRows text rows, shown, and a log of its own.
class LogViewerTest : public ::testing::Test {
protected:
    TForm* form = nullptr;
    TLogViewer* viewer = nullptr;
    TRamLog log{false, nullptr, false};

    void SetUp() override
    {
        Application->Initialize();
        form = NewForm<TForm>(Application);
        form->SetBounds(200, 200, 500, 400);
        viewer = PlaceControl<TLogViewer>(form, L"Log", form);
        viewer->SetBounds(0, 0, 480, 22 * (kTextRows + 1));
        form->Show();
        viewer->AssignExternalRamLog(&log);
    }
    void TearDown() override
    {
        log.UnregisterLogObserver();
        Application->DestroyComponents();
        PumpFor(30);
    }
    // The message column of every text row, top to bottom, once the loop ran.
    std::vector<std::wstring> Rows()
    {
        Settle();
        std::vector<std::wstring> rows;
        const int col = viewer->Grid()->ColCount() - 1;
        for (int r = 1; r < viewer->Grid()->RowCount(); ++r) rows.push_back(viewer->CellText(col, r));
        return rows;
    }
    void AddLevels(const std::vector<TLogVerbLvl>& levels)
    {
        for (size_t i = 0; i < levels.size(); ++i)
            log.Lines->AddNewLine(L"line " + std::to_wstring(i), levels[i], false);
        log.NotifyLogObserver();
    }
};

std::vector<int32_t> PassingIndices(TRamLog& log, TLogVerbLvl verbosity)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < log.Lines->Count(); ++i)
        if (log.Lines->getItem(i)->Level >= verbosity) out.push_back(i);
    return out;
}

} // namespace

TEST_F(LogViewerTest, EmptyAndShortLogsShowBlankRowsAndNoScrollBar)
{
    EXPECT_EQ(viewer->Grid()->RowCount(), kTextRows + 1);
    EXPECT_EQ(viewer->Grid()->FixedRows(), 1);
    EXPECT_EQ(viewer->Grid()->ColCount(), 1);
    EXPECT_EQ(viewer->CellText(0, 0), L"Message");
    EXPECT_EQ(Rows(), std::vector<std::wstring>(kTextRows, L""));
    EXPECT_FALSE(viewer->ScrollBar()->Visible());

    log.AddInfo(L"first");
    log.AddWarn(L"second");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"first", L"second", L"", L"", L""}));
    EXPECT_FALSE(viewer->ScrollBar()->Visible());
    EXPECT_EQ(viewer->ScrollBar()->Position(), 0);
    // The grid fills the viewer while the bar is hidden; the column fills the grid.
    EXPECT_EQ(viewer->Grid()->ColWidths(0), viewer->Grid()->ClientWidth());
}

TEST_F(LogViewerTest, AutoScrollKeepsTheLastLineInTheBottomRow)
{
    for (int i = 0; i < 12; ++i) {
        log.AddInfo(L"line " + std::to_wstring(i));
        EXPECT_EQ(Rows().back(), i < kTextRows - 1 ? L"" : L"line " + std::to_wstring(i)) << i;
        EXPECT_EQ(viewer->ScrollBar()->Visible(), i >= kTextRows) << i;
    }
    EXPECT_EQ(viewer->ScrollBar()->Max(), 12 - kTextRows);
    EXPECT_EQ(viewer->ScrollBar()->Position(), 12 - kTextRows);
    EXPECT_EQ(viewer->ScrollBar()->LargeChange, kTextRows);
    // Without auto-scroll the view stays where the user left it.
    viewer->AutoScroll = false;
    viewer->ScrollBar()->SetPosition(0);
    log.AddInfo(L"more");
    EXPECT_EQ(Rows().front(), L"line 0");
}

TEST_F(LogViewerTest, VerbosityDecidesWhichLinesAreListed)
{
    const std::vector<TLogVerbLvl> levels = {lvDebug, lvVerbose, lvHints,    lvInfos,   lvImportant,
                                             lvWarnings, lvErrors, lvDebug, lvWarnings};
    AddLevels(levels);
    for (TLogVerbLvl v : {lvDebug, lvVerbose, lvHints, lvInfos, lvImportant, lvWarnings, lvErrors}) {
        viewer->SetVerbosity(v);
        EXPECT_EQ(viewer->FilteredIndices(), PassingIndices(log, v)) << static_cast<int>(v);
        EXPECT_EQ(viewer->Count(), static_cast<int32_t>(PassingIndices(log, v).size()));
    }
    viewer->SetVerbosity(lvWarnings);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"line 5", L"line 6", L"line 8", L"", L""}));
}

TEST_F(LogViewerTest, TimeColumnShowsDateAndTimeAsChosen)
{
    auto line = std::make_shared<RLogLine>();
    line->SetMsg(L"stamped");
    line->Time = EncodeDate(2024, 3, 7) + (9 * 60 + 5) / 1440.0 + 20.0 / 86400.0; // 09:05:20
    log.Lines->Add(line);
    log.NotifyLogObserver();
    const std::wstring date = DateToStr(line->Time);
    struct Case {
        bool showDate, showTime;
        int columns;
        std::wstring header0, cell0;
    };
    const std::vector<Case> cases = {
        {false, false, 1, L"Message", L"stamped"},
        {false, true, 2, L"Time", L" 09:05"},
        {true, false, 2, L"Time", date},
        {true, true, 2, L"Time", date + L" 09:05"},
    };
    for (const Case& c : cases) {
        viewer->SetShowDate(c.showDate);
        viewer->SetShowTime(c.showTime);
        ASSERT_EQ(viewer->Grid()->ColCount(), c.columns);
        EXPECT_EQ(viewer->CellText(0, 0), c.header0);
        EXPECT_EQ(viewer->CellText(0, 1), c.cell0);
        if (c.columns == 2) {
            EXPECT_EQ(viewer->CellText(1, 0), L"Message");
            EXPECT_EQ(viewer->CellText(1, 1), L"stamped");
            const int first = viewer->Grid()->ColWidths(0);
            EXPECT_GE(first, viewer->Grid()->Canvas().TextWidth(c.cell0));
            EXPECT_EQ(first + viewer->Grid()->ColWidths(1) + viewer->Grid()->GridLineWidth(),
                      viewer->Grid()->ClientWidth());
        }
    }
    EXPECT_THROW(viewer->CellText(2, 1), EQuillError);
}

TEST_F(LogViewerTest, CopiesTakeTheDrawnLineTheShownLinesOrEveryLine)
{
    viewer->SetVerbosity(lvInfos);
    for (int i = 0; i < 30; ++i) {
        log.AddDebug(L"debug " + std::to_wstring(i)); // hidden by the verbosity
        log.AddInfo(L"info " + std::to_wstring(i));
    }
    Settle();
    viewer->AutoScroll = false;
    viewer->ScrollBar()->SetPosition(10);
    viewer->Grid()->SetRow(3);
    viewer->CopyCurLine();
    EXPECT_EQ(Clipboard().AsText(), L"info 12"); // filtered line 12, counted from 0
    EXPECT_EQ(viewer->CellText(0, 3), L"info 12"); // the line drawn in that row

    viewer->CopyVisible();
    EXPECT_EQ(Clipboard().AsText(), L"info 10\r\ninfo 11\r\ninfo 12\r\ninfo 13\r\ninfo 14\r\n");

    viewer->CopyAll();
    const std::wstring all = Clipboard().AsText();
    EXPECT_EQ(all, log.GetAsText());
    EXPECT_NE(all.find(L"debug 0\r\ninfo 0"), std::wstring::npos);

    // A current row below the last line copies nothing.
    log.Clear();
    log.AddInfo(L"only");
    Clipboard().SetAsText(L"unchanged");
    viewer->Grid()->SetRow(4);
    viewer->CopyCurLine();
    EXPECT_EQ(Clipboard().AsText(), L"unchanged");
}

TEST_F(LogViewerTest, AMouseClickAndTheWheelMoveTheCurrentRowAndTheView)
{
    for (int i = 0; i < 40; ++i) log.AddInfo(L"line " + std::to_wstring(i));
    Settle();
    HWND grid = static_cast<HWND>(viewer->Grid()->Handle());
    SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 22 * 2 + 5));
    SendMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(30, 22 * 2 + 5));
    EXPECT_EQ(viewer->Grid()->Row(), 2);
    const int bottom = viewer->ScrollBar()->Position();
    SendMessageW(grid, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(250, 250));
    EXPECT_EQ(viewer->ScrollBar()->Position(), bottom - 3);
    EXPECT_EQ(Rows().front(), L"line " + std::to_wstring(bottom - 3));
}

// Each level's row holds text in that level's colour: the bright column under
// the system's look, the dark column under the program's dark style.
TEST_F(LogViewerTest, LinesArePaintedInTheirLevelColour)
{
    const std::vector<TLogVerbLvl> levels = {lvDebug, lvVerbose, lvHints, lvInfos, lvImportant, lvWarnings, lvErrors};
    // RGB of each level: on a bright background, on a dark one.
    const COLORREF bright[] = {RGB(0x90, 0x90, 0x90), RGB(0x80, 0x80, 0x80), RGB(0x70, 0x70, 0x70), RGB(0, 0, 0),
                               RGB(0xCC, 0x99, 0x00), RGB(0xFF, 0x78, 0x00), RGB(0xFF, 0, 0)};
    const COLORREF darkInk[] = {RGB(0x90, 0x90, 0x90), RGB(0xB0, 0xB0, 0xB0), RGB(0xC0, 0xC0, 0xC0), RGB(0xFF, 0xFF, 0xFF),
                                RGB(0xFF, 0xCC, 0x99), RGB(0xFF, 0x78, 0x00), RGB(0xFF, 0, 0)};
    viewer->SetBounds(0, 0, 480, 22 * (static_cast<int>(levels.size()) + 2)); // a blank row below them
    viewer->SetVerbosity(lvDebug);
    for (TLogVerbLvl level : levels) log.Lines->AddNewLine(L"WWWWWWWWWWWW", level, false);
    log.NotifyLogObserver();
    for (const wchar_t* style : {L"Windows", L"Amakrits"}) {
        SCOPED_TRACE(WideToUtf8(style));
        TStyleManager::SetStyle(style);
        const bool dark = std::wstring(style) == L"Amakrits";
        EXPECT_EQ(IsDarkColor(clWindow), dark);
        Settle();
        viewer->Grid()->SetRow(viewer->Grid()->RowCount() - 1); // the current row is the blank one
        HWND grid = static_cast<HWND>(viewer->Grid()->Handle());
        RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = GetDC(grid);
        for (size_t i = 0; i < levels.size(); ++i) {
            const COLORREF ink = dark ? darkInk[i] : bright[i];
            // Inside the cell, clear of the grid lines around it.
            const TRect row = viewer->Grid()->CellRect(0, static_cast<int>(i) + 1);
            int inked = 0;
            for (int y = row.Top + 2; y < row.Bottom - 2; ++y)
                for (int x = row.Left + 2; x < row.Left + 150; ++x)
                    if (GetPixel(dc, x, y) == ink) ++inked;
            EXPECT_GT(inked, 20) << "level " << static_cast<int>(levels[i]) << " is not drawn in its colour";
        }
        ReleaseDC(grid, dc);
    }
    TStyleManager::SetStyle(L"Windows");
}

TEST_F(LogViewerTest, ALevelAboveSixInALoadedFileCannotBeDrawn)
{
    testsupport::TempFolder folder;
    const std::wstring file = folder / L"odd.logbin";
    log.AddInfo(L"x");
    log.SaveToFile(file);
    // The first line record starts at byte 40: length (4), "x" (1), then the level.
    std::string bytes = testsupport::ReadBytes(file);
    bytes[45] = 9;
    testsupport::WriteBytes(file, bytes);
    ASSERT_TRUE(log.LoadFromFile(file));
    ASSERT_EQ(static_cast<int>(log.Lines->getItem(0)->Level), 9);
    viewer->SetVerbosity(lvDebug);
    try {
        viewer->GridDrawCell(viewer->Grid(), 0, 1, viewer->Grid()->CellRect(0, 1), 0);
        FAIL() << "no exception";
    }
    catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"Verbosity2Color: Invalid log verbosity level");
    }
    // Painted, the grid reports it once, in the application's error box.
    {
        TDialogWatcher watcher;
        viewer->Grid()->Repaint();
        watcher.Wait();
        ASSERT_TRUE(watcher.Seen);
        EXPECT_EQ(watcher.Text, L"Verbosity2Color: Invalid log verbosity level");
    }
    viewer->SetShowTime(true);
    try {
        viewer->GridDrawCell(viewer->Grid(), 2, 0, viewer->Grid()->CellRect(0, 1), 0);
        FAIL() << "no exception";
    }
    catch (const EQuillError& e) {
        EXPECT_EQ(e.Message(), L"GridDrawCell: Invalid column index");
    }
}

TEST_F(LogViewerTest, VerbosityFilterAndViewerFollowEachOther)
{
    auto* filter = PlaceControl<TLogVerbFilter>(form, L"LogFilter", form);
    EXPECT_EQ(filter->Width(), 260);
    EXPECT_EQ(filter->Height(), 27);
    filter->SetAlign(alBottom);
    EXPECT_EQ(filter->TrackBar()->Min(), 1);
    EXPECT_EQ(filter->TrackBar()->Max(), 6);
    viewer->SetVerbosity(lvHints);
    filter->SetLog(viewer);
    EXPECT_EQ(filter->Verbosity(), lvHints);
    EXPECT_EQ(filter->VerboLabel->Caption(), L"Verbosity: Hints");

    // The user moves the bar (keys, as the native bar handles them).
    log.AddInfo(L"info");
    log.AddWarn(L"warn");
    HWND bar = static_cast<HWND>(filter->TrackBar()->Handle());
    for (int i = 0; i < 3; ++i) SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(filter->TrackBar()->Position(), 5);
    EXPECT_EQ(viewer->Verbosity(), lvWarnings);
    EXPECT_EQ(filter->VerboLabel->Caption(), L"Verbosity: Warnings");
    EXPECT_EQ(Rows().front(), L"warn");

    // The viewer's verbosity moves the bar; the debug level only when debug is offered.
    viewer->SetVerbosity(lvDebug);
    EXPECT_EQ(filter->Verbosity(), lvVerbose); // the bar stops at Verbose...
    EXPECT_EQ(viewer->Verbosity(), lvVerbose); // ...and takes the viewer along
    // Also when the bar stands there already, and for a viewer linked later:
    // debug lines are never listed while the bar says Verbose.
    viewer->SetVerbosity(lvDebug);
    EXPECT_EQ(viewer->Verbosity(), lvVerbose);
    auto* second = PlaceControl<TLogViewer>(form, L"Second", form);
    second->SetVerbosity(lvDebug);
    filter->SetLog(second);
    EXPECT_EQ(second->Verbosity(), lvVerbose);
    EXPECT_EQ(filter->VerboLabel->Caption(), L"Verbosity: Verbose");
    filter->SetLog(viewer);
    filter->SetShowDebugMsg(true);
    viewer->SetVerbosity(lvDebug);
    EXPECT_EQ(filter->Verbosity(), lvDebug);
    EXPECT_EQ(filter->VerboLabel->Caption(), L"Verbosity: Debug");
}

// A filter built by its form's constructor ignores its bar until the form has
// loaded (no viewer change, no message box without a viewer); then the label
// and the viewer take the bar's level.
TEST_F(LogViewerTest, AFilterBuiltWithItsFormFollowsItsBarOnceTheFormHasLoaded)
{
    struct TFilterForm : TForm {
        explicit TFilterForm(TComponent* AOwner) : TForm(AOwner)
        {
            viewer = PlaceControl<TLogViewer>(this, L"Log", this);
            viewer->SetVerbosity(lvHints);
            filter = PlaceControl<TLogVerbFilter>(this, L"LogFilter", this);
            filter->SetLog(viewer);
            filter->SetVerbosity(lvErrors);
            viewerWhileBuilt = viewer->Verbosity();
            unlinked = PlaceControl<TLogVerbFilter>(this, L"Unlinked", this);
            unlinked->SetVerbosity(lvWarnings);
        }
        TLogViewer* viewer;
        TLogVerbFilter* filter;
        TLogVerbFilter* unlinked;
        TLogVerbLvl viewerWhileBuilt{};
    };
    TDialogWatcher watcher;
    auto* built = NewForm<TFilterForm>(Application);
    EXPECT_EQ(built->viewerWhileBuilt, lvHints);
    EXPECT_EQ(built->viewer->Verbosity(), lvErrors);
    EXPECT_EQ(built->filter->VerboLabel->Caption(), L"Verbosity: Errors");
    EXPECT_EQ(built->unlinked->VerboLabel->Caption(), L"Verbosity: Warnings");
    EXPECT_FALSE(watcher.Seen);
}

TEST_F(LogViewerTest, AFilterWithoutViewerSaysSo)
{
    auto* filter = PlaceControl<TLogVerbFilter>(form, L"LogFilter", form);
    TDialogWatcher watcher;
    filter->TrackBar()->SetPosition(5);
    watcher.Wait();
    ASSERT_TRUE(watcher.Seen);
    EXPECT_EQ(watcher.Text, L"No log assigned!");
}

TEST_F(LogViewerTest, PopUpShowsAndRaisesTheHiddenForm)
{
    form->Hide();
    log.ShowOnError = true;
    log.AddInfo(L"quiet");
    EXPECT_FALSE(form->Visible());
    log.AddWarn(L"loud");
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(form->Handle())));
}

TEST_F(LogViewerTest, AssigningNoLogOrSavingToNoPathFails)
{
    try {
        viewer->AssignExternalRamLog(nullptr);
        FAIL();
    }
    catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), L"AssignExternalRamLog: ExternalLog parameter cannot be nil");
    }
    try {
        viewer->SaveAsRtf(L"");
        FAIL();
    }
    catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), L"SaveAsRtf: FullPath parameter cannot be empty");
    }
}

// After any sequence of appends, clears, loads and verbosity changes the
// index list equals one built from scratch, also when the store was cleared
// and refilled behind the viewer's back.
TEST_F(LogViewerTest, IncrementalIndexListEqualsAFullRebuild)
{
    testsupport::TempFolder folder;
    const std::wstring file = folder / L"saved.logbin";
    {
        TRamLog other(false, nullptr, false);
        for (int i = 0; i < 25; ++i) other.Lines->AddNewLine(L"saved", static_cast<TLogVerbLvl>(i % 7), false);
        other.SaveToFile(file);
    }
    enum Op { Append, AppendQuiet, Clear, ClearQuiet, Load, Verbosity };
    struct Step {
        Op op;
        int n; // lines to append, or the verbosity
    };
    const std::vector<std::vector<Step>> sequences = {
        {{Append, 10}, {Append, 1}, {Append, 7}},
        {{Append, 10}, {Clear, 0}, {Append, 3}},
        {{Append, 4}, {ClearQuiet, 0}, {AppendQuiet, 9}, {Append, 1}}, // refilled past the old count unseen
        {{Append, 12}, {Verbosity, 5}, {Append, 8}, {Verbosity, 0}, {Append, 2}},
        {{Append, 6}, {Load, 0}, {Append, 5}, {Load, 0}},
        {{Load, 0}, {Verbosity, 3}, {Clear, 0}, {Verbosity, 6}, {Append, 20}},
    };
    int seq = 0;
    for (const auto& steps : sequences) {
        log.Clear();
        viewer->SetVerbosity(lvVerbose);
        int added = 0;
        for (const Step& step : steps) {
            switch (step.op) {
            case Append:
            case AppendQuiet:
                for (int i = 0; i < step.n; ++i, ++added)
                    log.Lines->AddNewLine(L"a", static_cast<TLogVerbLvl>((added * 3) % 7), false);
                if (step.op == Append) log.NotifyLogObserver();
                break;
            case Clear: log.Clear(); break;
            case ClearQuiet: log.Lines->Clear(); break;
            case Load: ASSERT_TRUE(log.LoadFromFile(file)); break;
            case Verbosity: viewer->SetVerbosity(static_cast<TLogVerbLvl>(step.n)); break;
            }
            if (step.op == AppendQuiet || step.op == ClearQuiet) continue;
            EXPECT_EQ(viewer->FilteredIndices(), PassingIndices(log, viewer->Verbosity())) << "sequence " << seq;
            EXPECT_EQ(viewer->FilteredRowCount(), static_cast<int32_t>(viewer->FilteredIndices().size()));
        }
        ++seq;
    }
}

TEST_F(LogViewerTest, RtfExportReplacesTheFileOrReportsWhyItCannot)
{
    testsupport::TempFolder folder;
    const std::wstring file = folder / L"log.rtf";
    testsupport::WriteBytes(file, "old content");
    log.AddInfo(L"hello");
    log.AddBold(L"bold");
    viewer->SaveAsRtf(file);
    const std::string rtf = testsupport::ReadBytes(file);
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rtf.find("{\\cf4 hello}\\par"), std::string::npos);
    EXPECT_NE(rtf.find("{\\cf4\\b bold}\\par"), std::string::npos);
    EXPECT_FALSE(platform::FileExists(file + L".tmp"));

    const std::wstring unwritable = folder / L"no such folder\\log.rtf";
    try {
        viewer->SaveAsRtf(unwritable);
        ADD_FAILURE() << "a failed write reported as done";
    }
    catch (const EInOutError& e) {
        const std::wstring start = L"Cannot save the log to " + unwritable + L"\r\n";
        EXPECT_EQ(e.Message().rfind(start, 0), 0u) << WideToUtf8(e.Message());
        EXPECT_GT(e.Message().size(), start.size()); // the system's reason
    }
    EXPECT_FALSE(platform::FileExists(unwritable));
    EXPECT_FALSE(platform::FileExists(unwritable + L".tmp"));
}

// Readers fold a blank that starts a paragraph or follows a blank: those go
// escaped, every other blank as itself.
TEST_F(LogViewerTest, RtfKeepsBlanksThatReadersWouldFold)
{
    testsupport::TempFolder folder;
    const std::wstring file = folder / L"blanks.rtf";
    log.AddInfo(L" one leading");
    log.AddInfo(L"two  inner");
    log.AddInfo(L"trailing ");
    viewer->SaveAsRtf(file);
    const std::string rtf = testsupport::ReadBytes(file);
    for (const char* expected : {"{\\cf4 \\'20one leading}\\par", "{\\cf4 two \\'20inner}\\par", "{\\cf4 trailing }\\par"})
        EXPECT_NE(rtf.find(expected), std::string::npos) << expected << "\n" << rtf;
}

// A second log handed to the viewer replaces the first in the rows: nothing of
// the first stays, however often the log changes.
TEST_F(LogViewerTest, AnotherLogReplacesTheRowsOfTheFirst)
{
    auto* own = PlaceControl<TLogViewer>(form, L"Own", form);
    own->SetBounds(0, 0, 480, 22 * (kTextRows + 1));
    for (const wchar_t* msg : {L"A", L"B", L"C"}) own->RamLog()->AddInfo(msg);
    Settle();
    TRamLog first(false, nullptr, false), second(false, nullptr, false);
    first.AddInfo(L"x");
    first.AddInfo(L"y");
    second.AddInfo(L"z");
    auto rows = [&] {
        Settle();
        std::vector<std::wstring> out;
        for (int r = 1; r < own->Grid()->RowCount(); ++r) out.push_back(own->CellText(0, r));
        return out;
    };
    own->AssignExternalRamLog(&first);
    EXPECT_EQ(own->FilteredIndices(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"x", L"y", L"", L"", L""}));
    own->AssignExternalRamLog(&second);
    EXPECT_EQ(own->FilteredIndices(), (std::vector<int32_t>{0}));
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"z", L"", L"", L"", L""}));
    second.AddInfo(L"after");
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"z", L"after", L"", L"", L""}));
    first.UnregisterLogObserver();
    second.UnregisterLogObserver();
    own->Free();
}
