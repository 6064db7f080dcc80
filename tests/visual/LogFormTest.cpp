// The log window on the application object, in-process: its "Log Settings",
// its handlers, hiding and showing again, and its end.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.INIFile.h"
#include "core/QuillCore.IniFiles.h"
#include "tests/support/KeyboardProbe.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/GuiTest.h"
#include "visual/QuillVcl.Visual.AppData.h"
#include "visual/QuillVcl.Visual.LogForm.h"

namespace {

class TPlainMainForm : public TQuillForm {
public:
    explicit TPlainMainForm(TComponent* AOwner) : TQuillForm(AOwner)
    {
        SetName(L"MainForm");
        SetBounds(300, 200, 500, 400);
    }
};

class LogWindow : public FrameFixture {
protected:
    TPlainMainForm* mainForm = nullptr;
    TfrmRamLog* window = nullptr;

    LogWindow() : FrameFixture(L"QuillLogForm") {}
    void Start()
    {
        AppData = new TAppData(appName, L"", false);
        AppData->CreateMainForm(mainForm, false, true, asFull);
        window = dynamic_cast<TfrmRamLog*>(Screen->Forms(0)); // made first, hidden
        ASSERT_NE(window, nullptr);
    }
    void WriteLogSetting(const wchar_t* key, const wchar_t* value)
    {
        TIniFileEx(TfrmRamLog::SettingsSection, IniPath()).Write(key, value); // makes the data folder
    }
    static void ClickButton(TControl* c) { SendMessageW(static_cast<HWND>(c->Handle()), BM_CLICK, 0, 0); }
};

} // namespace

TEST_F(LogWindow, WithoutLogSettingsEverythingIsShownAndTheApplicationLogIsTheViewers)
{
    Start();
    EXPECT_FALSE(window->Visible());
    ASSERT_NE(window->Log, nullptr);
    ASSERT_NE(window->LogFilter, nullptr);
    EXPECT_EQ(window->Log->RamLog(), AppData->RamLog.get());
    EXPECT_EQ(window->Log->Owner(), window);
    EXPECT_EQ(window->Log->Parent(), window->Container);
    EXPECT_EQ(window->Log->PopupMenu(), window->PopupMenu);
    EXPECT_EQ(window->LogFilter->Parent(), window->pnlBottom);
    EXPECT_EQ(window->LogFilter->Log(), window->Log);
    EXPECT_TRUE(window->Log->ShowTime());
    EXPECT_TRUE(window->Log->ShowDate());
    EXPECT_TRUE(window->Log->AutoScroll);
    EXPECT_EQ(window->Log->Verbosity(), lvHints);
    EXPECT_EQ(window->LogFilter->Verbosity(), lvHints);
    EXPECT_TRUE(AppData->RamLog->ShowOnError);
    for (TCheckBox* box : {window->chkShowDate, window->chkShowTime, window->chkLogOnError, window->chkScrollDown})
        EXPECT_TRUE(box->Checked()) << WideToUtf8(box->Name());
    // The filter sits left of "Clear", both at the right of the bottom bar.
    window->Show();
    EXPECT_EQ(window->btnClear->Left() + window->btnClear->Width() + 3, window->pnlBottom->ClientWidth());
    EXPECT_LT(window->LogFilter->Left() + window->LogFilter->Width(), window->btnClear->Left());

    // At the end the section is written, in this order.
    FinalizeApplication();
    EXPECT_EQ(TIniFile(IniPath()).ReadSection(TfrmRamLog::SettingsSection),
              (std::vector<std::wstring>{L"ShowOnError", L"ShowTime", L"ShowDate", L"AutoScroll", L"Verbosity"}));
}

TEST_F(LogWindow, StoredSettingsApplyAndAreWrittenBackInOrderAtTheEnd)
{
    WriteLogSetting(L"Verbosity", L"5");
    WriteLogSetting(L"ShowDate", L"0");
    WriteLogSetting(L"ShowOnError", L"0");
    Start();
    EXPECT_EQ(window->Log->Verbosity(), lvWarnings);
    EXPECT_EQ(window->LogFilter->TrackBar()->Position(), 5);
    EXPECT_EQ(window->LogFilter->VerboLabel->Caption(), L"Verbosity: Warnings");
    EXPECT_FALSE(window->Log->ShowDate());
    EXPECT_FALSE(window->chkShowDate->Checked());
    EXPECT_FALSE(window->chkLogOnError->Checked());
    EXPECT_FALSE(AppData->RamLog->ShowOnError);
    AppData->RamLog->Clear();
    AppData->LogInfo(L"info");
    AppData->LogWarn(L"warning");
    AppData->LogImpo(L"important");
    AppData->LogError(L"error");
    std::vector<std::wstring> listed;
    for (int32_t i : window->Log->FilteredIndices()) listed.push_back(AppData->RamLog->Lines->getItem(i)->Msg());
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"warning", L"error"}));
    EXPECT_FALSE(window->Visible()); // "Show log on error" is off

    ClickButton(window->chkShowTime); // off
    ClickButton(window->chkScrollDown); // off
    FinalizeApplication();
    TIniFile ini(IniPath());
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> expected = {
        {L"ShowOnError", L"0"}, {L"ShowTime", L"0"}, {L"ShowDate", L"0"}, {L"AutoScroll", L"0"}, {L"Verbosity", L"5"}};
    for (auto [key, value] : expected) EXPECT_EQ(ini.ReadString(TfrmRamLog::SettingsSection, key, L"?"), value) << WideToUtf8(key);
}

TEST_F(LogWindow, AVerbosityNoLogHasFallsBackToTheDefault)
{
    WriteLogSetting(L"Verbosity", L"9");
    Start();
    EXPECT_EQ(window->Log->Verbosity(), lvHints);
}

// Stored levels at the edges: a level the window's bar offers is kept, one no
// log has falls back to the default. Viewer, bar and label always agree, and
// the lines listed are those the label promises.
TEST_F(LogWindow, StoredVerbosityAtTheEdges)
{
    struct Case {
        const wchar_t* Stored;
        TLogVerbLvl Shown;
        const wchar_t* Label;
    };
    const Case cases[] = {
        {L"0", lvVerbose, L"Verbosity: Verbose"}, // the window's bar offers no Debug
        {L"1", lvVerbose, L"Verbosity: Verbose"},
        {L"6", lvErrors, L"Verbosity: Errors"},
        {L"-1", lvHints, L"Verbosity: Hints"},
        {L"7", lvHints, L"Verbosity: Hints"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Stored));
        WriteLogSetting(L"Verbosity", c.Stored);
        Start();
        EXPECT_EQ(window->Log->Verbosity(), c.Shown);
        EXPECT_EQ(window->LogFilter->Verbosity(), c.Shown);
        EXPECT_EQ(window->LogFilter->VerboLabel->Caption(), c.Label);
        TRamLog& log = *AppData->RamLog;
        log.Clear();
        log.AddDebug(L"debug");
        log.AddVerb(L"verbose");
        log.AddWarn(L"warning");
        log.AddError(L"error");
        std::vector<int32_t> passing;
        for (int32_t i = 0; i < log.Lines->Count(); ++i)
            if (log.Lines->getItem(i)->Level >= c.Shown) passing.push_back(i);
        EXPECT_EQ(window->Log->FilteredIndices(), passing);
        FinalizeApplication();
        TAppDataCore::ForgetProcessStateForTests();
    }
}

TEST_F(LogWindow, AWarningBringsTheWindowUpAndClosingOnlyHidesIt)
{
    Start();
    AppData->LogInfo(L"quiet");
    EXPECT_FALSE(window->Visible());
    AppData->LogWarn(L"something is wrong");
    EXPECT_TRUE(window->Visible());
    window->SetBounds(120, 130, 700, 500);
    ClickButton(window->chkShowDate); // off
    const int lines = AppData->RamLog->Lines->Count();

    window->Close();
    PumpFor(50);
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(Screen->Forms(0), window); // hidden, not freed
    EXPECT_EQ(AppData->FormLog(), window); // every later request shows it
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(AppData->RamLog->Lines->Count(), lines);
    EXPECT_FALSE(window->Log->ShowDate());
    EXPECT_EQ(window->Left(), 120);
    EXPECT_EQ(window->Top(), 130);
    EXPECT_EQ(window->Width(), 700);

    // Unticked, a warning leaves it hidden.
    window->Hide();
    ClickButton(window->chkLogOnError);
    EXPECT_FALSE(AppData->RamLog->ShowOnError);
    AppData->LogError(L"again");
    EXPECT_FALSE(window->Visible());
}

TEST_F(LogWindow, ClearEmptiesTheApplicationLogAndTheMenuCopies)
{
    Start();
    AppData->RamLog->Clear();
    AppData->LogInfo(L"one");
    AppData->LogVerb(L"hidden at Hints");
    AppData->LogInfo(L"two");
    window->Show();
    PumpFor(50);
    Clipboard().SetAsText(L"before");
    window->mnuCopyAll->Click();
    EXPECT_EQ(Clipboard().AsText(), L"one\r\nhidden at Hints\r\ntwo");
    window->mnuCopyFiltered->Click();
    EXPECT_EQ(Clipboard().AsText(), L"one\r\ntwo\r\n");
    // "Copy line" copies the line of the current row.
    TLogViewer* viewer = window->Log;
    const int messageColumn = viewer->Grid()->ColCount() - 1;
    int rowOfTwo = -1;
    for (int r = 1; r < viewer->Grid()->RowCount(); ++r)
        if (viewer->CellText(messageColumn, r) == L"two") rowOfTwo = r;
    ASSERT_GT(rowOfTwo, 0);
    viewer->Grid()->SetRow(rowOfTwo);
    window->mnuCopy->Click();
    EXPECT_EQ(Clipboard().AsText(), L"two");

    ClickButton(window->btnClear);
    EXPECT_EQ(AppData->RamLog->Lines->Count(), 0);
    EXPECT_TRUE(window->Log->FilteredIndices().empty());
}

TEST_F(LogWindow, ADestroyedWindowIsNoLongerTheLogsObserver)
{
    TRamLog log(true, nullptr, false);
    auto* lone = NewForm<TfrmRamLog>(nullptr);
    lone->FormPostInitialize();
    lone->Log->AssignExternalRamLog(&log);
    log.AddInfo(L"seen");
    EXPECT_EQ(lone->Log->FilteredRowCount(), 1);
    EXPECT_EQ(log.LogObserver(), lone->Log);
    lone->Free();
    // Neither the change nor the pop-up reaches the freed viewer.
    ASSERT_EQ(log.LogObserver(), nullptr);
    log.AddWarn(L"after");
    log.AddError(L"after");
    EXPECT_EQ(log.Lines->Count(), 3);

    // Only a window without owner may be destroyed.
    Application->Initialize();
    auto* owned = NewForm<TfrmRamLog>(Application);
    try {
        owned->Free();
        FAIL() << "no assertion";
    }
    catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), L"Assertion failure");
    }
}

// A keyboard user reaches every control of the log window with Tab, and a
// screen reader finds a name for each (the viewer and the filter too).
TEST_F(LogWindow, TabReachesEveryControlThatTakesInputAndEachHasAName)
{
    Start();
    window->Show();
    ExpectKeyboardAndNames(static_cast<HWND>(window->Handle()));
    EXPECT_EQ(L"Log", ui::AccessibleOf(static_cast<HWND>(window->Log->Controls(1)->Handle())).name);
}
